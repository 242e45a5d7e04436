-- The track selection "TRACK_SELECT" of the free-play set-up: the content's tracks in a list that
-- shows five at a time and scrolls, the selected one's description and the race's mode. A track
-- is locked until it is unlocked (the first one never is); A on an unlocked track makes it the
-- race's track and opens the track popup, where its layout and direction are chosen. TRIANGLE
-- switches the mode between a standard race and a time trial (the menus' controls do, on the
-- playlist), so the menus' update shows the playlist's mode each frame the page is shown.
-- Beside each track in the list its captions (how many of its layouts are open, or that it is
-- locked, and a lock's picture) scroll with it: each track's button links to a display group of
-- them. Leaving the page,
-- its boxes fade out and the track's box leaves along a curve before the next page shows.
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

-- A box of the menus' panel colour, centred on (x, y) and scaled from its 256 x 144 texture, that
-- fades in as its page shows and moves along the quadratic curve through home + control to
-- home + finish: arriving home as the page shows (onExit false) or leaving home, fading out, as
-- the page is left (onExit true).
function addCurvedBox(page, name, x, y, width, height, control, finish, onExit)
    UiSprite.createSprite(name, UiSprite.createParams("menu_panel", x, y, 0), true)
    UiSprite.setSpriteScale(width, height, 1)
    UiSprite.addSpriteTransition("FADE", 0, 0, 0, 0.25, true, 0)
    if onExit then
        UiSprite.addSpriteExitTransition("FADE", 0, 0, 0, 0.25, false, 0)
    end
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteCurveTransition(control[1], control[2], 0, finish[1],
        finish[2], 0, 0.25, onExit, 0, onExit))
end

-- The caption beside a track: the number of its layouts open, or that it is locked.
local function trackCaption(track)
    if not isTrackUnlocked(track, "") then
        return "S_LOCKED"
    end
    local open = 0
    for _, layout in ipairs(trackLayouts) do
        open = open + (isTrackUnlocked(track, layout[3]) and 1 or 0)
    end
    return open .. " / " .. #trackLayouts
end

-- The pictures of a track's lock, open or locked: one of them shows, that of the lock's group's
-- selection.
local lockPictures = {"menu_open", "menu_lock"}

-- A track's lock: its two pictures at one place in an appearance group.
local function addTrackLock(page, group, y)
    for i, texture in ipairs(lockPictures) do
        UserInterfaceSystem.addUiSpriteItem(page,
            UiSprite.createSprite(group .. i, UiSprite.createParams(texture, 0.54, y, 0), true))
    end
    UiAppearenceGroup.create(group, UiAppearenceGroup.getGroupType("VERTICAL"), "Frontend")
    for i = 1, #lockPictures do
        UiAppearenceGroup.addSpriteToGroup(group .. i)
    end
    UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))
end

-- A track's display group of captions, on the line of the track's button as the list scrolls:
-- its tag, its text and its lock, whose group keeps its column and takes the line.
local function addTrackCaptions(page, index, y)
    local group = "trackCaptions" .. index
    UiSprite.createSprite(group .. "Tag", UiSprite.createParams("menu_skin", 0.47, y, 0), true)
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.setSpriteScale(2.2, 1, 1))
    UiSprite.createSprite(group .. "Text", UiSprite.createParams("", 0.47, y, 0), true)
    UiSprite.addSpriteStringId(trackCaption(GameContent.getTrack(index)), 0.47, y, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteFont("DejaVuSans", 16))
    addTrackLock(page, group .. "Lock", y)
    UiDisplayGroup.create(group)
    UiDisplayGroup.addSpriteToGroup(group .. "Tag")
    UiDisplayGroup.addSpriteToGroup(group .. "Text")
    UserInterfaceSystem.addDisplayGroup(page, UiDisplayGroup.addSpriteToGroup(group .. "Lock"))
end

-- On the shown page: each track's lock picture, open or locked; then the list's links again, so
-- that each lock shows only while its track's line does.
function showTrackLocks()
    for index = 0, GameContent.getTracksTotal() - 1 do
        local picture = isTrackUnlocked(GameContent.getTrack(index), "") and 0 or 1
        UserInterfaceSystem.setGroupIndex("trackCaptions" .. index .. "Lock", 0, picture)
    end
    UserInterfaceSystem.setCurrentGroupIndex(0, UserInterfaceSystem.getCurrentSelectableGroupIndex(0))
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
        addTrackCaptions(page, index, y)
        addChoiceButton(page, "trackButton" .. index, GameContent.getTrackName(index), 0.3, y, "onTrackChosen", index,
            "trackCaptions" .. index)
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

    addCurvedBox(page, "trackInfoBox", 0.72, 0.5, 1.6, 3.4, {0.1, 0.5}, {0.5, 0.1}, true)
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
