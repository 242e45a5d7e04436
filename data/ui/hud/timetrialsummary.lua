-- The summary of a single time-trial run ("TIME_TRIAL_SUMMARY"): track and mode titles, the
-- player, the session best and local record, the driver score gained and the stars earned (none
-- to three, as the selection of "StarGroup"); continue leaves for the menus.
qxLuaDoFile("game/script/hud/hudfunctions.lua")
function timeTrialSummaryNext()
    HudControlManager.nextRace()
    HudControlManager.changeToState("FrontendState")
end

function timeTrialSummaryActivate()
    UserInterfaceSystem.setGroupIndex("StarGroup", 0, 0)
end

function createTimeTrialSummary()
    local page = "TIME_TRIAL_SUMMARY"
    UserInterfaceSystem.addPage(page, false, "timeTrialSummaryGroup")
    hudText(page, "resultTrackTitle", "", 0.3, 0.92, true)
    hudText(page, "resultModeTitle", "", 0.7, 0.92, true)
    hudText(page, "resultPlayer1", "", 0.5, 0.8, true)
    hudText(page, "sessionBest", "", 0.35, 0.62, true)
    hudText(page, "localRecord", "", 0.65, 0.62, true)
    hudText(page, "driverScoreValue", "", 0.5, 0.54, true)
    for stars = 0, 3 do
        hudText(page, "summaryStars" .. stars, string.rep("*", stars), 0.5, 0.44, true)
    end
    UiAppearenceGroup.create("StarGroup", UiAppearenceGroup.getGroupType("NONE"), hudState)
    for stars = 0, 3 do UiAppearenceGroup.addSpriteToGroup("summaryStars" .. stars) end
    UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))
    hudButton(page, "timeTrialSummaryNext", "S_CONTINUE", 0.5, 0.2, "timeTrialSummaryNext")
    hudButtonGroup(page, "timeTrialSummaryGroup", {"timeTrialSummaryNext"})
end
