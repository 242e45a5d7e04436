-- Credits page 8 of the roll that showCredits (creditspage1.lua) shows.
function createCreditsPage8()
    addCreditsPage(8)
end
