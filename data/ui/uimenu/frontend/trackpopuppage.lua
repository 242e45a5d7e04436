-- The track popup "TRACK_POPUP_PAGE" over the track selection: the chosen track's layouts (full,
-- short, with shortcuts; each locked until unlocked) and its direction, which SQUARE turns (the
-- menus' controls call toggleTrackReverse) once the reversed track is unlocked. A on a layout
-- makes it the race's and goes on to the car selection.
trackLayouts = {{"trackLayoutFull", "S_LAYOUT_FULL", ""}, {"trackLayoutShort", "S_LAYOUT_SHORT", "Short"},
    {"trackLayoutShortcuts", "S_LAYOUT_SHORTCUTS", "Shortcuts"}}

local function showTrackDirection()
    UserInterfaceSystem.updateFontText("trackDirectionText", directionText(Playlist.getTrackReverse(0)))
end

function openTrackPopup()
    local track = Playlist.getTrackName(0)
    UserInterfaceSystem.updateFontText("trackPopupTitle", GameContent.getTrackName(Playlist.getTrackIndex(0)))
    if not isTrackUnlocked(track, "Reverse") then
        Playlist.setTrackReverse(0, false)
    end
    showTrackDirection()
    openPopup("TRACK_POPUP_PAGE")
    selectEntry(0)
end

function toggleTrackReverse()
    if isTrackUnlocked(Playlist.getTrackName(0), "Reverse") then
        Playlist.setTrackReverse(0, not Playlist.getTrackReverse(0))
        showTrackDirection()
    end
end

function onTrackLayoutChosen(index)
    local layout = trackLayouts[index + 1]
    if not isTrackUnlocked(Playlist.getTrackName(0), layout[3]) then
        return
    end
    Playlist.setTrackShort(0, layout[3] == "Short")
    Playlist.setTrackShortcuts(0, layout[3] == "Shortcuts")
    closePopup()
    openCarSelection()
end

function createTrackPopupPage()
    local page = "TRACK_POPUP_PAGE"
    UserInterfaceSystem.addPage(page, false, page)
    addPopupBox(page, "trackPopupBox", 0.5, 0.5, 1.8, 3.4)
    addText(page, "trackPopupTitle", "", 0.5, 0.8, 28)
    for i, layout in ipairs(trackLayouts) do
        addChoiceButton(page, layout[1], layout[2], 0.5, 0.66 - 0.09 * (i - 1), "onTrackLayoutChosen", i - 1)
    end
    UiHighlightGroup.create(page, UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    for _, layout in ipairs(trackLayouts) do
        UiHighlightGroup.addButtonToGroup(layout[1])
    end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
    addText(page, "trackDirectionText", "S_FORWARD", 0.5, 0.34, 20)
    addText(page, "trackPopupTip", "S_TRACK_POPUP_TIP", 0.5, 0.26, 20)
end
