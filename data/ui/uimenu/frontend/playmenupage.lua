-- The play menu "PLAYMENU_PAGE" and its online pages, reached from the main menu's "Play":
-- "Online" makes the playlist an online one and opens "ONLINE_PAGE", whose "Host a race" sets up
-- a one-race, two-lap race on the content's first track (under the content's name for it, as the
-- joiners and the statistics name it) on "PLAYLIST_PAGE" (START there calls startHost, which
-- hosts the session) and whose "Find a race" searches the network and opens "SEARCH_PAGE".
-- There "Join" joins the first race found; the page shows what the search found so far: the
-- session's name, players and connection strength, and its first race. Once
-- the session is ready the lobby takes over. "Championship" opens the championship's stage selector.
-- "PLAYLIST_PAGE" shows the playlist's races in a grid, a row each (ten at most, five shown at a
-- time): the race's number, its track, its laps and its mode. Up and down choose the race, left
-- and right its track, laps or mode, which A steps on (the next open track; 1 to 10 laps; the next
-- race mode); X adds a race (the first track, 5 laps, a standard race) and REMOVE takes the last
-- one away (the menus' controls do both). Hosting starts the grid anew, on the one row of its one
-- race, whatever an earlier visit left. "Quick match" draws a playlist of its own (see
-- onQuickMatch) and shows it on the same grid.
-- "Multiplayer" sets up a local multiplayer playlist on the same grid, starting from one race of
-- the first track; there A on a race's track steps it on and opens the race's track popup
-- ("MULTI_TRACK_POPUP_PAGE": its layout and direction), and START opens the multiplayer car
-- selection "MULTI_CAR_SELECT" (the menus' controls), where the players join and choose their cars.
function onOnlinePlay()
    Playlist.setGameType("ONLINE")
    UserInterfaceSystem.changeToPage("ONLINE_PAGE")
end

function onHostRace()
    Playlist.createSingleRace()
    Playlist.setTrackName(0, GameContent.getTrack(0), 0)
    Playlist.setMaxLaps(0, 2)
    UserInterfaceSystem.changeToPage("PLAYLIST_PAGE")
    UserInterfaceSystem.reinitialiseCurrentGrid()
    UserInterfaceSystem.updateSpriteText("playlistTitle", "S_PLAYLIST_TIP")
    showPlaylistRaces()
end

function onMultiplayerPlay()
    Playlist.clearPlaylist()
    Playlist.createSingleRace()
    Playlist.setTrackName(0, GameContent.getTrack(0), 0)
    Playlist.setGameType("MULTIPLAYER")
    UserInterfaceSystem.changeToPage("PLAYLIST_PAGE")
    UserInterfaceSystem.reinitialiseCurrentGrid()
    UserInterfaceSystem.updateSpriteText("playlistTitle", "S_MULTI_PLAYLIST_TIP")
    showPlaylistRaces()
end

local playlistRows = 10

-- "Quick match" empties the playlist and opens "QUICKMATCH_PAGE". While that page is on top the
-- menus' controls draw a quick match into the playlist every tick (3 to 10 standard races of 5
-- laps, an online playlist) and take no other input but BACK. Once the playlist holds the races,
-- the page gives way to "PLAYLIST_PAGE" showing them, a row each, as if reached from the online
-- page: START there hosts them, and BACK goes back to the online page.
function onQuickMatch()
    Playlist.clearPlaylist()
    UserInterfaceSystem.changeToPage("QUICKMATCH_PAGE")
end

local function refreshQuickMatch()
    if not UserInterfaceSystem.checkCurrentPageId("QUICKMATCH_PAGE") or Playlist.getPlaylistSize() == 0 then
        return
    end
    UserInterfaceSystem.backToPreviousPage()
    UserInterfaceSystem.changeToPage("PLAYLIST_PAGE")
    UserInterfaceSystem.reinitialiseCurrentGrid()
    for _ = 2, Playlist.getPlaylistSize() do
        UserInterfaceSystem.setActiveGridSlots(1)
    end
    showPlaylistRaces()
end

-- The track, laps and mode texts of a playlist race; a row the playlist does not hold yet shows
-- the race that X adds there.
local function playlistRaceTexts(race)
    if race < Playlist.getPlaylistSize() then
        return GameContent.getTrackName(Playlist.getTrackIndex(race)), Playlist.getMaxLaps(race) .. " x",
            Playlist.getRaceMode(race)
    end
    return GameContent.getTrackName(0), "5 x", raceModeTitles[1]
end

function showPlaylistRaces()
    for race = 0, playlistRows - 1 do
        local track, laps, mode = playlistRaceTexts(race)
        UserInterfaceSystem.updateButtonText("playlistTrack" .. race, track)
        UserInterfaceSystem.updateButtonText("playlistLaps" .. race, laps)
        UserInterfaceSystem.updateButtonText("playlistMode" .. race, mode)
    end
end

-- The cells of a playlist row, in the order of their setting numbers: a race's cells are numbered
-- 3 x race + the cell.
local playlistCells = 3
local trackCell, lapsCell, modeCell = 0, 1, 2

-- The race mode after the race's own, in the order of the race mode popup.
local function nextRaceMode(race)
    local current = Playlist.getRaceMode(race)
    for i, title in ipairs(raceModeTitles) do
        if title == current then
            return raceModeTitles[i % #raceModeTitles + 1]
        end
    end
    return raceModeTitles[1]
end

-- A on a race's track, laps or mode.
function onPlaylistSetting(setting)
    local race = math.floor(setting / playlistCells)
    local cell = setting % playlistCells
    if race >= Playlist.getPlaylistSize() then
        return
    end
    if cell == trackCell then
        local count = GameContent.getTracksTotal()
        local index = Playlist.getTrackIndex(race)
        repeat
            index = (index + 1) % count
        until isTrackUnlocked(GameContent.getTrack(index), "")
        Playlist.setTrackName(race, GameContent.getTrack(index), index)
        if Playlist.getGameType() == "MULTIPLAYER" then
            openMultiTrackPopup(race)
        end
    elseif cell == lapsCell then
        Playlist.setMaxLaps(race, Playlist.getMaxLaps(race) % 10 + 1)
    else
        Playlist.setRaceMode(race, nextRaceMode(race))
    end
    showPlaylistRaces()
end

function onFindRace()
    GameSession.startSearch()
    UserInterfaceSystem.changeToPage("SEARCH_PAGE")
end

function onJoinRace()
    if GameSession.getResultsSize() > 0 then
        GameSession.joinSession(0)
    end
end

function startHost()
    UiControlManager.setToHost()
end

-- The first race of a session found: its track, car class, mode and laps; empty when the session
-- does not tell.
local function searchResultRaceText(result)
    if GameSession.getSessionRaceTotal(result) == 0 then
        return ""
    end
    return GameSession.getSessionTrackName(result, 0) .. "  " .. GameSession.getSessionRaceClass(result, 0) .. "  " ..
        GameSession.getSessionRaceMode(result, 0) .. "  " .. GameSession.getSessionLaps(result, 0) .. " x"
end

-- The search page's lines: the first race found, its name, players and connection strength (0 to
-- 2 bars), and its first race; or that none is found yet.
function refreshSearchResults()
    if not UserInterfaceSystem.checkCurrentPageId("SEARCH_PAGE") then
        return
    end
    local text = "S_NO_RACE_FOUND"
    local race = ""
    if GameSession.getResultsSize() > 0 then
        text = GameSession.getSessionName(0) .. "  " .. GameSession.getSessionPlayerNumCurrent(0) .. "/" ..
            GameSession.getSessionPlayerTotal(0) .. "  " .. string.rep("|", GameSession.getSessionConnectionStrengh(0) + 1)
        race = searchResultRaceText(0)
    end
    UserInterfaceSystem.updateSpriteText("searchResultLine", text)
    UserInterfaceSystem.updateSpriteText("searchRaceLine", race)
end

-- A page of buttons one below the other, in a vertical highlight group of the page's name.
local function addButtonPage(page, buttons)
    UserInterfaceSystem.addPage(page, false, page)
    addButtonColumn(page, page, buttons, false)
end

local function addLine(page, name, text, y)
    UiSprite.createSprite(name, UiSprite.createParams("", 0.5, y, 0), true)
    UiSprite.addSpriteStringId(text, 0.5, y, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteFont("DejaVuSans", 20))
end

-- The playlist's grid: a row of the race's number, track, laps and mode on each of ten slots, of
-- which the first five are on the page and the rest park the rows scrolled away.
local function addPlaylistGrid(page)
    local function slotY(slot)
        return 0.66 - 0.09 * math.min(slot, 4)
    end
    for race = 0, playlistRows - 1 do
        local y = slotY(race)
        UiSprite.createSprite("playlistRace" .. race, UiSprite.createParams("menu_skin", 0.1, y, 0), true)
        UiSprite.addSpriteString(tostring(race + 1), 0.1, y, 0, "CENTER")
        UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteFont("DejaVuSans", 20))
        local first = playlistCells * race
        addChoiceButton(page, "playlistTrack" .. race, "", 0.3, y, "onPlaylistSetting", first + trackCell)
        addChoiceButton(page, "playlistLaps" .. race, "", 0.52, y, "onPlaylistSetting", first + lapsCell)
        addChoiceButton(page, "playlistMode" .. race, "", 0.76, y, "onPlaylistSetting", first + modeCell)
        UiGroup.create("playlistRow" .. race, UiGroup.getGroupType("HORIZONTAL"), "Frontend")
        UiGroup.addToGroup("playlistRace" .. race)
        UiGroup.addToGroup("playlistTrack" .. race)
        UiGroup.addToGroup("playlistLaps" .. race)
        UserInterfaceSystem.addGroup(page, UiGroup.addToGroup("playlistMode" .. race))
    end
    UiGridGroup.create("playlistGrid", UiGridGroup.getGroupType("GRID"), "Frontend")
    for race = 0, playlistRows - 1 do
        UiGridGroup.addGroupToGroup("playlistRow" .. race)
    end
    for slot = 0, playlistRows - 1 do
        UiGridGroup.addSlot(0.5, slotY(slot), 0, slot == 0)
    end
    UiGridGroup.addFunctionToGroup("showPlaylistRaces")
    UserInterfaceSystem.addGridGroup(page, UiGridGroup.initialise())
end

function createPlayMenuPage()
    addButtonPage("PLAYMENU_PAGE", {
        {"onlinePlayButton", "S_ONLINE", "onOnlinePlay"},
        {"championshipButton", "S_CHAMPIONSHIP", "openStageSelector"},
        {"multiplayerButton", "S_MULTIPLAYER", "onMultiplayerPlay"},
    })
    addButtonPage("ONLINE_PAGE", {
        {"hostRaceButton", "S_HOST_RACE", "onHostRace"},
        {"findRaceButton", "S_FIND_RACE", "onFindRace"},
        {"quickMatchButton", "S_QUICK_MATCH", "onQuickMatch"},
    })
    addTitledPage("QUICKMATCH_PAGE", "S_QUICK_MATCH")
    addLine("QUICKMATCH_PAGE", "quickMatchLine", "S_QUICK_MATCH_DRAWING", 0.6)
    table.insert(pageRefreshers, refreshQuickMatch)
    UserInterfaceSystem.addPage("PLAYLIST_PAGE", false, "playlistGrid")
    addPlaylistGrid("PLAYLIST_PAGE")
    addLine("PLAYLIST_PAGE", "playlistTitle", "S_PLAYLIST_TIP", 0.8)
    addButtonPage("SEARCH_PAGE", {{"joinRaceButton", "S_JOIN_RACE", "onJoinRace"}})
    addLine("SEARCH_PAGE", "searchResultLine", "S_NO_RACE_FOUND", 0.7)
    addLine("SEARCH_PAGE", "searchRaceLine", "", 0.64)
end
