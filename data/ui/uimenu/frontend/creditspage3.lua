-- Credits page 3 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage3()
    addCreditsPage(3)
end
