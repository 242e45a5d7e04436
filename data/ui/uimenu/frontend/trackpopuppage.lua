-- The track popup "TRACK_POPUP_PAGE" over the track selection: the chosen track's layouts (full,
-- short, with shortcuts; each locked until unlocked) and its direction, which SQUARE turns (the
-- menus' controls call toggleTrackReverse) once the reversed track is unlocked. A on a layout
-- makes it the race's and goes on to the car selection.
-- The local multiplayer playlist's "MULTI_TRACK_POPUP_PAGE" over the playlist's grid is the same
-- popup for one race of the playlist: A on a layout makes it that race's and goes back to the grid.
trackLayouts = {{"trackLayoutFull", "S_LAYOUT_FULL", ""}, {"trackLayoutShort", "S_LAYOUT_SHORT", "Short"},
    {"trackLayoutShortcuts", "S_LAYOUT_SHORTCUTS", "Shortcuts"}}

-- The open track popup's items are named by this prefix; the race whose layout it sets.
local popupPrefixes = {TRACK_POPUP_PAGE = "", MULTI_TRACK_POPUP_PAGE = "multi"}
local popupTips = {TRACK_POPUP_PAGE = "S_TRACK_POPUP_TIP", MULTI_TRACK_POPUP_PAGE = "S_MULTI_TRACK_POPUP_TIP"}
local popupPage = "TRACK_POPUP_PAGE"
local popupRace = 0

local function popupItem(name)
    return popupPrefixes[popupPage] .. name
end

local function showTrackDirection()
    UserInterfaceSystem.updateFontText(popupItem("trackDirectionText"), directionText(Playlist.getTrackReverse(popupRace)))
end

local function openTrackPopupOf(page, race)
    popupPage = page
    popupRace = race
    local track = Playlist.getTrackName(race)
    UserInterfaceSystem.updateFontText(popupItem("trackPopupTitle"), GameContent.getTrackName(Playlist.getTrackIndex(race)))
    if not isTrackUnlocked(track, "Reverse") then
        Playlist.setTrackReverse(race, false)
    end
    showTrackDirection()
    openPopup(page)
    selectEntry(0)
end

function openTrackPopup()
    openTrackPopupOf("TRACK_POPUP_PAGE", 0)
end

function openMultiTrackPopup(race)
    openTrackPopupOf("MULTI_TRACK_POPUP_PAGE", race)
end

function toggleTrackReverse()
    if isTrackUnlocked(Playlist.getTrackName(popupRace), "Reverse") then
        Playlist.setTrackReverse(popupRace, not Playlist.getTrackReverse(popupRace))
        showTrackDirection()
    end
end

function onTrackLayoutChosen(index)
    local layout = trackLayouts[index + 1]
    if not isTrackUnlocked(Playlist.getTrackName(popupRace), layout[3]) then
        return
    end
    Playlist.setTrackShort(popupRace, layout[3] == "Short")
    Playlist.setTrackShortcuts(popupRace, layout[3] == "Shortcuts")
    closePopup()
    if popupPage == "TRACK_POPUP_PAGE" then
        openCarSelection()
    else
        showPlaylistRaces()
    end
end

local function addTrackPopup(page)
    local prefix = popupPrefixes[page]
    UserInterfaceSystem.addPage(page, false, page)
    addPopupBox(page, prefix .. "trackPopupBox", 0.5, 0.5, 1.8, 3.4)
    addText(page, prefix .. "trackPopupTitle", "", 0.5, 0.8, 28)
    for i, layout in ipairs(trackLayouts) do
        addChoiceButton(page, prefix .. layout[1], layout[2], 0.5, 0.66 - 0.09 * (i - 1), "onTrackLayoutChosen", i - 1)
    end
    UiHighlightGroup.create(page, UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    for _, layout in ipairs(trackLayouts) do
        UiHighlightGroup.addButtonToGroup(prefix .. layout[1])
    end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
    addText(page, prefix .. "trackDirectionText", "S_FORWARD", 0.5, 0.34, 20)
    addText(page, prefix .. "trackPopupTip", popupTips[page], 0.5, 0.26, 20)
end

function createTrackPopupPage()
    addTrackPopup("TRACK_POPUP_PAGE")
    addTrackPopup("MULTI_TRACK_POPUP_PAGE")
end
