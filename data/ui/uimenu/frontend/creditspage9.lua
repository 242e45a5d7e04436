-- Credits page 9 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage9()
    addCreditsPage(9)
end
