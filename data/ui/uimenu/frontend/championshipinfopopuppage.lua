-- The championship's info popup "CHAMPIONSHIP_INFO_POPUP_PAGE": the event's title, ticker,
-- number of races, best result and how a championship is scored; A or BACK closes it.
function openChampionshipInfoPopup()
    local stage = CampaignManager.getStageIndex()
    local event = CampaignManager.getEventIndex()
    UserInterfaceSystem.updateFontText("champInfoTitle", CampaignManager.getEventTitle(stage, event))
    UserInterfaceSystem.updateFontText("champInfoTicker", CampaignManager.getEventTicker(stage, event))
    UserInterfaceSystem.updateFontText("champInfoRaces", Playlist.getPlaylistSize() .. " x")
    UserInterfaceSystem.updateFontText("champInfoBest", medalText(CampaignManager.getEventResult(stage, event)))
    openPopup("CHAMPIONSHIP_INFO_POPUP_PAGE")
    selectEntry(0)
end

function onChampionshipInfoClosed()
    closePopup()
end

function createChampionshipInfoPopupPage()
    local page = "CHAMPIONSHIP_INFO_POPUP_PAGE"
    UserInterfaceSystem.addPage(page, false, page)
    addPopupBox(page, "champInfoBox", 0.5, 0.5, 2.6, 3.6)
    addText(page, "champInfoTitle", "", 0.5, 0.82, 28)
    addText(page, "champInfoTicker", "", 0.5, 0.72, 20)
    addText(page, "champInfoRacesLabel", "S_RACES", 0.48, 0.62, 20, "RIGHT")
    addText(page, "champInfoRaces", "", 0.52, 0.62, 20, "LEFT")
    addText(page, "champInfoBestLabel", "S_BEST_RESULT", 0.48, 0.55, 20, "RIGHT")
    addText(page, "champInfoBest", "", 0.52, 0.55, 20, "LEFT")
    addText(page, "champInfoRules", "S_CHAMPIONSHIP_RULES", 0.5, 0.44, 20)
    addChoiceButton(page, "champInfoOk", "S_OK", 0.5, 0.26, "onChampionshipInfoClosed", 0, nil, true)
    UiHighlightGroup.create(page, UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    UiHighlightGroup.addButtonToGroup("champInfoOk")
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end
