-- Credits page 4 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage4()
    addCreditsPage(4)
end
