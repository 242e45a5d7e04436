-- The championship page "CHAMPIONSHIP_SELECT": the started event's races (track, mode, laps,
-- direction), its medal so far and the computer drivers' level. "Start" goes on to the car
-- selection in the stage's class, "Info" opens the event's info popup and TRIANGLE the
-- computer drivers' popup (the menus' controls call showChampionshipAISetup). Further local
-- players join here with their controllers.
championshipRows = 5

function showChampionshipAILevel()
    UserInterfaceSystem.updateFontText("champAiText", aiLevelTexts[Playlist.getAILevel()] or "")
end

function openChampionshipPage()
    local stage = CampaignManager.getStageIndex()
    local event = CampaignManager.getEventIndex()
    UserInterfaceSystem.changeToPage("CHAMPIONSHIP_SELECT")
    UserInterfaceSystem.updateFontText("champEventTitle", CampaignManager.getEventTitle(stage, event))
    UserInterfaceSystem.updateFontText("champMedalText", medalText(CampaignManager.getEventResult(stage, event)))
    local races = Playlist.getPlaylistSize()
    for row = 1, championshipRows do
        local text = ""
        if row <= races then
            local race = row - 1
            text = row .. ".  " .. GameContent.getTrackName(Playlist.getTrackIndex(race)) .. "   " ..
                Playlist.getMaxLaps(race) .. " x"
        end
        UserInterfaceSystem.updateFontText("champRace" .. row, text)
        UserInterfaceSystem.updateFontText("champRaceMode" .. row, row <= races and Playlist.getRaceMode(row - 1) or "")
        UserInterfaceSystem.updateFontText("champRaceDirection" .. row,
            row <= races and directionText(Playlist.getTrackReverse(row - 1)) or "")
    end
    showChampionshipAILevel()
end

function onChampionshipStart()
    openCarSelection()
end

function onChampionshipInfo()
    openChampionshipInfoPopup()
end

function createChampionshipSelectionPage()
    local page = "CHAMPIONSHIP_SELECT"
    UserInterfaceSystem.addPage(page, false, "championship")
    addTitle(page, "champTitle", "S_CHAMPIONSHIP")
    addText(page, "champEventTitle", "", 0.5, 0.86, 28)
    addBox(page, "champRacesBox", 0.5, 0.58, 3.6, 2.0)
    for row = 1, championshipRows do
        local y = 0.74 - 0.06 * (row - 1)
        addText(page, "champRace" .. row, "", 0.22, y, 20, "LEFT")
        addText(page, "champRaceMode" .. row, "", 0.6, y, 20, "LEFT")
        addText(page, "champRaceDirection" .. row, "", 0.78, y, 20, "LEFT")
    end
    addText(page, "champMedalText", "", 0.5, 0.4, 20)
    addText(page, "champAiLabel", "S_AI_DRIVERS", 0.42, 0.34, 20, "RIGHT")
    addText(page, "champAiText", "", 0.46, 0.34, 20, "LEFT")
    addButtonColumn(page, "championship", {{"champStartButton", "S_START_RACE", "onChampionshipStart"},
        {"champInfoButton", "S_INFO", "onChampionshipInfo"}}, false, 0.26)
    addText(page, "champTip", "S_CHAMPIONSHIP_TIP", 0.5, 0.06, 20)
end
