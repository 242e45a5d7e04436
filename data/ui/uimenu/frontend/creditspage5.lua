-- Credits page 5 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage5()
    addCreditsPage(5)
end
