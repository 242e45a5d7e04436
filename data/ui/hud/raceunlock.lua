-- The unlock page ("RACE_UNLOCK"): what the race unlocked, browsed left and right.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function raceUnlockNext()
    UserInterfaceSystem.changeToPage("RESULTS_PAGE")
end

function createRaceUnlockPage()
    local page = "RACE_UNLOCK"
    UserInterfaceSystem.addPage(page, false, "raceUnlockGroup")
    hudButton(page, "raceUnlockNext", "S_CONTINUE", 0.5, 0.2, "raceUnlockNext")
    hudButtonGroup(page, "raceUnlockGroup", {"raceUnlockNext"})
end
