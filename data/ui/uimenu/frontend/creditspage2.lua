-- Credits page 2 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage2()
    addCreditsPage(2)
end
