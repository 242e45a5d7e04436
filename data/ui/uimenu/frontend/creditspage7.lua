-- Credits page 7 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage7()
    addCreditsPage(7)
end
