-- The track selection "TRACK_SELECT" of the free-play set-up: the content's tracks in a list that
-- shows five at a time and scrolls, the selected one's description and the race's mode. A track
-- is locked until it is unlocked (the first one never is); A on an unlocked track makes it the
-- race's track and opens the track popup, where its layout and direction are chosen. TRIANGLE
-- switches the mode between a standard race and a time trial (the menus' controls do, on the
-- playlist), so the menus' update shows the playlist's mode each frame the page is shown.
function showSelectedTrack(index)
    local track = GameContent.getTrack(index)
    UserInterfaceSystem.updateFontText("trackDescriptionText", trackDescriptions[track] or "")
    UserInterfaceSystem.updateFontText("trackLockText", isTrackUnlocked(track, "") and "" or "S_LOCKED")
end

function onTrackChosen(index)
    local track = GameContent.getTrack(index)
    if not isTrackUnlocked(track, "") then
        return
    end
    Playlist.setTrackName(0, track, index)
    openTrackPopup()
end

function createTrackSelectionPage()
    local page = "TRACK_SELECT"
    UserInterfaceSystem.addPage(page, false, "trackSelect")
    addTitle(page, "trackSelectTitle", "S_TRACK")
    addBox(page, "trackListBox", 0.3, 0.5, 1.4, 3.4)
    local count = GameContent.getTracksTotal()
    local shown = math.min(5, count)
    for index = 0, count - 1 do
        local y = 0.7 - 0.09 * math.min(index, shown - 1)
        addChoiceButton(page, "trackButton" .. index, GameContent.getTrackName(index), 0.3, y, "onTrackChosen", index)
    end
    UiHighlightScrollGroup.create("trackSelect", UiHighlightScrollGroup.getGroupType("VERTICAL"), "Frontend")
    for index = 0, count - 1 do
        UiHighlightScrollGroup.addSelectableButtonToGroup("trackButton" .. index,
            isTrackUnlocked(GameContent.getTrack(index), ""))
    end
    for index = 0, count - 1 do
        UiHighlightScrollGroup.addSlot(0.3, 0.7 - 0.09 * math.min(index, shown - 1), 0, index < shown)
    end
    UiHighlightScrollGroup.setVisibleMax(shown)
    UiHighlightScrollGroup.setLooping(false)
    UiHighlightScrollGroup.addFunctionToGroup("showSelectedTrack")
    UserInterfaceSystem.addUiHighlightScrollGroup(page, UiHighlightScrollGroup.initialise())

    addBox(page, "trackInfoBox", 0.72, 0.5, 1.6, 3.4)
    addText(page, "raceModeText", "S_STANDARD", 0.72, 0.7, 28)
    addText(page, "trackDescriptionText", "", 0.72, 0.55, 20)
    addText(page, "trackLockText", "", 0.72, 0.45, 20)
    addText(page, "trackSelectTip", "S_TRACK_SELECT_TIP", 0.5, 0.12, 20)
end

local shownRaceMode = "S_STANDARD"

function showRaceMode()
    if not UserInterfaceSystem.checkCurrentPageId("TRACK_SELECT") then
        return
    end
    local mode = Playlist.getRaceMode(0)
    if mode ~= shownRaceMode then
        shownRaceMode = mode
        UserInterfaceSystem.updateFontText("raceModeText", mode)
    end
end
