-- The event selector "EVENTSELECTOR_PAGE" of the championship: the selected stage's events in a
-- list (the page holds one list per stage, "eventsStage" and the stage's number, and shows the
-- selected stage's), the selected event's mode, laps, direction, medal (with its picture, which
-- turns once as the page shows, for a place on the podium) and ticker beside it. The
-- events after the first one not yet finished on the podium are locked. A on an event starts it
-- (the campaign builds its playlist) and opens the championship page. After an event the menus
-- open here with the event's result, its medal and what the race unlocked.
local eventStage = 0
local lockedFrom = {}   -- per stage, the first locked event

-- The medal text of an event's best result (a place, lower still at the extra difficulty).
function medalText(result)
    if result <= 1 then
        return "S_POST_RACE_GOLD"
    elseif result == 2 then
        return "S_POST_RACE_SILVER"
    elseif result == 3 then
        return "S_POST_RACE_BRONZE"
    elseif result <= 8 then
        return "S_EVENT_FINISHED"
    end
    return "S_EVENT_NOT_RACED"
end

function isEventUnlocked(stage, event)
    return event < (lockedFrom[stage] or 0)
end

function showEventInfo(event)
    local stage = eventStage
    local unlocked = isEventUnlocked(stage, event)
    local mode = CampaignManager.getRaceMode(stage, event)
    UserInterfaceSystem.updateFontText("eventModeText", raceModeTitles[mode + 1] or "S_STANDARD")
    UserInterfaceSystem.updateFontText("eventLapsText", math.max(CampaignManager.getLapsNr(stage, event), 1) .. " x")
    UserInterfaceSystem.updateFontText("eventDirectionText", directionText(CampaignManager.isReverse(stage, event)))
    local result = CampaignManager.getEventResult(stage, event)
    UserInterfaceSystem.updateFontText("eventMedalText", medalText(result))
    UserInterfaceSystem.renderItem("EVENTSELECTOR_PAGE", "eventMedal", result <= 3)
    UserInterfaceSystem.updateFontText("eventTickerText", unlocked and CampaignManager.getEventTicker(stage, event) or
        CampaignManager.getEventLockedTicker(stage, event))
end

function openEventSelector(stage)
    eventStage = stage
    UserInterfaceSystem.changeToPage("EVENTSELECTOR_PAGE")
    for other = 0, CampaignManager.getStageCount() - 1 do
        if other ~= stage then
            UserInterfaceSystem.renderItem("EVENTSELECTOR_PAGE", "eventsStage" .. other, false)
        end
    end
    UserInterfaceSystem.setPageGroupId("EVENTSELECTOR_PAGE", 0, "eventsStage" .. stage)
    UserInterfaceSystem.updateFontText("eventStageText", GameContent.getClassName(stage))
    UserInterfaceSystem.updateFontText("eventResultText", "")
    UserInterfaceSystem.updateFontText("eventUnlocksText", "")
    selectEntry(math.min(CampaignManager.getEventIndex(), math.max(lockedFrom[stage] - 1, 0)))
    showEventInfo(UserInterfaceSystem.getCurrentSelectableGroupIndex(0))
end

function onEventChosen(event)
    if isEventUnlocked(eventStage, event) then
        CampaignManager.setEventIndex(event)
        openChampionshipPage()
    end
end

-- After an event: the menus' way there (play menu, stage, event) and the event's result with
-- what its last race unlocked.
function showChampionshipResults()
    local stage = CampaignManager.getStageIndex()
    local event = CampaignManager.getEventIndex()
    UserInterfaceSystem.changeToPage("PLAYMENU_PAGE")
    openStageSelector()
    openEventSelector(stage)
    UserInterfaceSystem.updateFontText("eventResultText", medalText(CampaignManager.getEventResult(stage, event)))
    local unlocks = {}
    for i = 0, UnlockManager.getCurrentRaceUnlockCount() - 1 do
        unlocks[#unlocks + 1] = UnlockManager.getCurrentRaceUnlock(i)
    end
    if #unlocks > 0 then
        UserInterfaceSystem.updateFontText("eventUnlocksText", table.concat(unlocks, "  "))
    end
end

local function addStageEvents(page, stage)
    local group = "eventsStage" .. stage
    local count = CampaignManager.getEventCount(stage)
    local shown = math.min(count, 5)
    for event = 0, count - 1 do
        addChoiceButton(page, group .. "Event" .. event, CampaignManager.getEventTitle(stage, event), 0.3,
            0.7 - 0.09 * math.min(event, shown - 1), "onEventChosen", event)
    end
    UiHighlightScrollGroup.create(group, UiHighlightScrollGroup.getGroupType("VERTICAL"), "Frontend")
    for event = 0, count - 1 do
        UiHighlightScrollGroup.addSelectableButtonToGroup(group .. "Event" .. event, isEventUnlocked(stage, event))
    end
    for event = 0, count - 1 do
        UiHighlightScrollGroup.addSlot(0.3, 0.7 - 0.09 * math.min(event, shown - 1), 0, event < shown)
    end
    UiHighlightScrollGroup.setVisibleMax(math.max(shown, 1))
    UiHighlightScrollGroup.setLooping(false)
    UiHighlightScrollGroup.addFunctionToGroup("showEventInfo")
    UserInterfaceSystem.addUiHighlightScrollGroup(page, UiHighlightScrollGroup.initialise())
end

function createEventSelectorPages()
    -- A campaign race's result is taken before the medals and locks are read.
    UnlockManager.getCurrentRaceUnlockCount()
    local selected = CampaignManager.getStageIndex()
    for stage = 0, CampaignManager.getStageCount() - 1 do
        CampaignManager.setStageIndex(stage)
        lockedFrom[stage] = Playlist.getNextStageEvent() + 1
    end
    CampaignManager.setStageIndex(selected)

    local page = "EVENTSELECTOR_PAGE"
    UserInterfaceSystem.addPage(page, false, "eventsStage0")
    addTitle(page, "eventSelectTitle", "S_EVENTS")
    addText(page, "eventStageText", "", 0.5, 0.86, 20)
    addBox(page, "eventListBox", 0.3, 0.5, 1.6, 3.4)
    for stage = 0, CampaignManager.getStageCount() - 1 do
        addStageEvents(page, stage)
    end
    addBox(page, "eventInfoBox", 0.72, 0.5, 1.6, 3.4)
    addText(page, "eventModeText", "", 0.72, 0.72, 28)
    addText(page, "eventLapsText", "", 0.72, 0.64, 20)
    addText(page, "eventDirectionText", "", 0.72, 0.58, 20)
    addText(page, "eventMedalText", "", 0.72, 0.5, 20)
    -- The medal of an event won on the podium, beside its text: it turns once as the page shows.
    UiSprite.createSprite("eventMedal", UiSprite.createParams("menu_medal", 0.84, 0.5, 0), false)
    UiSprite.setSpriteScale(0.5, 0.5, 1)
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteTransition("ROTATE", 0, 0, 1, 0.5, true, 0))
    addText(page, "eventTickerText", "", 0.72, 0.42, 20)
    addText(page, "eventResultText", "", 0.5, 0.18, 28)
    addText(page, "eventUnlocksText", "", 0.5, 0.11, 20)
end
