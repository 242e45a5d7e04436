-- Credits page 6 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage6()
    addCreditsPage(6)
end
