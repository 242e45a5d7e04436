-- The menus' set-up: the page they open on, the music they ask for as the pages change, the popups
-- that the race set-up pages lay over a page, and the building blocks those pages share (boxes,
-- texts and buttons of the interface font).
-- The menus open on the main menu; after a championship event they open on its stage's event
-- selector, which shows the event's result, medal and the race's unlocks.
function setupFrontend()
    UserInterfaceSystem.changeToPage("MAIN_MENU_PAGE")
    if Playlist.isCampaignEvent() then
        showChampionshipResults()
    end
end

-- The popup laid over the current page, or nil. While it is open the menus' controls move and
-- press its selection, and BACK closes it.
local openPopupPage = nil

function openPopup(page)
    closePopup()
    openPopupPage = page
    UserInterfaceSystem.renderPage(page, true)
    UserInterfaceSystem.setPopupActive(page, true)
end

function closePopup()
    if openPopupPage == nil then
        return
    end
    UserInterfaceSystem.setPopupActive(openPopupPage, false)
    UserInterfaceSystem.renderPage(openPopupPage, false)
    openPopupPage = nil
end

-- The menus' music: the frontend music, but on the pages where the player chooses a race (the
-- track selection and the playlist's grid, with their track popups) the preview music of the
-- current race's track, asked for on arriving there and again whenever that track changes. The
-- preview goes on over the pages from there to the race (the car selections and the tutorial)
-- and under any other popup; once the player has left for any other page, the frontend music
-- comes back. The game spaces the requests: one within 2 s of the last change waits, and the last
-- one asked plays.
local raceChoicePages = {"TRACK_SELECT", "TRACK_POPUP_PAGE", "PLAYLIST_PAGE", "MULTI_TRACK_POPUP_PAGE"}
local onwardPages = {"CAR_SELECT", "MULTI_CAR_SELECT", "TUTORIAL_PAGE"}
-- The track whose preview the menus asked for last; nil while they ask for the frontend music.
local previewedTrack = nil

local function onOneOf(pages)
    for _, page in ipairs(pages) do
        if UserInterfaceSystem.checkCurrentPageId(page) then
            return true
        end
    end
    return false
end

local function refreshMenuMusic()
    if onOneOf(raceChoicePages) then
        local track = Playlist.getTrackIndex(Playlist.getCurrentPlaylistIndex())
        if track ~= previewedTrack then
            previewedTrack = track
            MusicManager.requestPlayCurrentPreviewMusic()
        end
    elseif previewedTrack ~= nil and openPopupPage == nil and not onOneOf(onwardPages) then
        previewedTrack = nil
        MusicManager.requestPlayFrontendMusic()
    end
end
table.insert(pageRefreshers, refreshMenuMusic)

-- Selects an entry of the open popup's or current page's main group and lays the list out anew,
-- so that a scrolled list shows the entry.
function selectEntry(index)
    UserInterfaceSystem.setCurrentGroupIndex(0, index)
    UserInterfaceSystem.reinitialiseSelection(0)
end

-- BACK with a popup open closes it; a BACK that leaves a page has nothing of its own to clear.
function backPageClear()
    closePopup()
end

function backPageClearFinished()
end

-- A box of the menus' panel colour, centred on (x, y) and scaled from its 256 x 144 texture,
-- which fades in when its page shows. A growing box also grows out of its centre meanwhile: the
-- scale transition, run backwards, starts at a fifth of the box and eases out to its full size.
function addBox(page, name, x, y, width, height, grows)
    UiSprite.createSprite(name, UiSprite.createParams("menu_panel", x, y, 0), true)
    UiSprite.setSpriteScale(width, height, 1)
    local box = UiSprite.addSpriteTransition("FADE", 0, 0, 0, 0.25, true, 0)
    if grows then
        box = UiSprite.addSpriteTransition("SCALE", width / 5, height / 5, 1, 0.2, false, 0)
    end
    UserInterfaceSystem.addUiSpriteItem(page, box)
end

-- A popup's box: it grows as the popup opens.
function addPopupBox(page, name, x, y, width, height)
    addBox(page, name, x, y, width, height, true)
end

-- A page's title: slides down into place as the page shows.
function addTitle(page, name, text)
    UiFont.create(name, true)
    UiFont.addFontStringId(text, 0.5, 0.95, 0, "CENTER")
    UiFont.setFont("DejaVuSans", 28)
    UserInterfaceSystem.addUiFontItem(page, UiFont.addFontTransition("SLIDE", 0, -0.05, 0, 0.3, true))
end

-- A menu button at (x, y) that calls the function with the index when pressed; its rollover and
-- a pulse mark it while it is selected. With a link, the button links to that element (the
-- group or display group that goes with it). A rising button (a popup's closing button) slides
-- up into place from a little lower as its page opens.
function addChoiceButton(page, name, text, x, y, func, index, link, rising)
    UiSprite.createButton(name, UiSprite.createParams("menu_button", x, y, 0), true, "Frontend")
    UiSprite.addRollOver("menu_rollover", x, y, 0, false)
    UiSprite.addButtonStringId(text, x, y, 0, "CENTER")
    UiSprite.addButtonFont("DejaVuSans", 20)
    UiSprite.addButtonHighlighter("PULSE", 0.04, 0.04, 0, 0.6, false)
    if link ~= nil then
        UiSprite.setButtonLinkId(link)
    end
    if rising then
        UiSprite.addButtonTransition("SLIDE", 0, -0.04, 0, 0.2, false, 0)
    end
    UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButtonIndex(func, index or 0))
end

-- A popup page: a box with a title over whatever page is shown, its entries (each {name, text,
-- unlocked}) in a vertical list of `shown` rows at most that scrolls, pressing calls the function
-- with the entry's index. Locked entries show darkened and cannot be pressed.
function addListPopup(page, title, entries, func, shown)
    UserInterfaceSystem.addPage(page, false, page)
    addPopupBox(page, page .. "Box", 0.5, 0.5, 1.6, 3.6)
    addText(page, page .. "Title", title, 0.5, 0.82, 28)
    shown = math.min(shown or #entries, #entries)
    for i, entry in ipairs(entries) do
        addChoiceButton(page, entry[1], entry[2], 0.5, 0.7 - 0.08 * math.min(i - 1, shown - 1), func, i - 1)
    end
    UiHighlightScrollGroup.create(page, UiHighlightScrollGroup.getGroupType("VERTICAL"), "Frontend")
    for _, entry in ipairs(entries) do
        UiHighlightScrollGroup.addSelectableButtonToGroup(entry[1], entry[3] ~= false)
    end
    for i = 1, #entries do
        UiHighlightScrollGroup.addSlot(0.5, 0.7 - 0.08 * math.min(i - 1, shown - 1), 0, i <= shown)
    end
    UiHighlightScrollGroup.setVisibleMax(shown)
    UiHighlightScrollGroup.setLooping(false)
    UserInterfaceSystem.addUiHighlightScrollGroup(page, UiHighlightScrollGroup.initialise())
end

-- The unlock item of a track's layout ("" for the full layout, "Reverse", "Short", "Shortcuts"):
-- the first track and its full layout need none.
function isTrackUnlocked(track, layout)
    if layout == "" and track == GameContent.getTrack(0) then
        return true
    end
    return UnlockManager.isUnlocked(track .. layout)
end
