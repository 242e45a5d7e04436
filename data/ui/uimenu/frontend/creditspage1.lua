-- The first credits page, and the roll's page flow: the game starts the credits (the options
-- menu's "Credits") and calls showCredits with the pages 1 to 9, eight seconds apart, then with
-- -1, which, as B does during the roll, goes back to the page the roll started from. The pause
-- menu shares the pages ("PAUSE_CREDITS_PAGE_<n>") and the page flow.
local function creditsPageShown()
    for n = 1, 9 do
        if UserInterfaceSystem.checkCurrentPageId(menuPagePrefix .. "CREDITS_PAGE_" .. n) then
            return true
        end
    end
    return false
end

function showCredits(n)
    if n > 0 then
        changeToMenuPage("CREDITS_PAGE_" .. n)
        return
    end
    for _ = 1, 9 do
        if not creditsPageShown() then
            return
        end
        UserInterfaceSystem.backToPreviousPage()
    end
end

function createCreditsPage1()
    addCreditsPage(1)
end
