-- The race-start page: three start lights in an appearance group, one more lit for each light
-- the countdown reaches.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function createRaceStartPage()
    local page = "RACE_START_PAGE"
    UserInterfaceSystem.addPage(page, false, "startLights")
    for light = 0, 3 do
        hudText(page, "startLight" .. light, string.rep("o", light), 0.5, 0.75, true)
    end
    UiAppearenceGroup.create("startLights", UiAppearenceGroup.getGroupType("NONE"), hudState)
    for light = 0, 3 do UiAppearenceGroup.addSpriteToGroup("startLight" .. light) end
    UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))
end
