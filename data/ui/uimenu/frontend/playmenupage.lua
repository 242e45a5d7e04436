-- The play menu "PLAYMENU_PAGE" and its online pages, reached from the main menu's "Play":
-- "Online" makes the playlist an online one and opens "ONLINE_PAGE", whose "Host a race" sets up
-- a one-race, two-lap race on the content's first track (under the content's name for it, as the
-- joiners and the statistics name it) on "PLAYLIST_PAGE" (START there calls startHost, which
-- hosts the session) and whose "Find a race" searches the network and opens "SEARCH_PAGE".
-- There "Join" joins the first race found; the page shows what the search found so far. Once
-- the session is ready the lobby takes over. "Championship" opens the championship's stage selector.
function onOnlinePlay()
    Playlist.setGameType("ONLINE")
    UserInterfaceSystem.changeToPage("ONLINE_PAGE")
end

function onHostRace()
    Playlist.createSingleRace()
    Playlist.setTrackName(0, GameContent.getTrack(0), 0)
    Playlist.setMaxLaps(0, 2)
    UserInterfaceSystem.changeToPage("PLAYLIST_PAGE")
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

-- The search page's line: the first race found, its name and players, or that none is found yet.
function refreshSearchResults()
    if not UserInterfaceSystem.checkCurrentPageId("SEARCH_PAGE") then
        return
    end
    local text = "S_NO_RACE_FOUND"
    if GameSession.getResultsSize() > 0 then
        text = GameSession.getSessionName(0) .. "  " .. GameSession.getSessionPlayerNumCurrent(0) .. "/" ..
            GameSession.getSessionPlayerTotal(0)
    end
    UserInterfaceSystem.updateSpriteText("searchResultLine", text)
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

function createPlayMenuPage()
    addButtonPage("PLAYMENU_PAGE", {
        {"onlinePlayButton", "S_ONLINE", "onOnlinePlay"},
        {"championshipButton", "S_CHAMPIONSHIP", "openStageSelector"},
    })
    addButtonPage("ONLINE_PAGE", {
        {"hostRaceButton", "S_HOST_RACE", "onHostRace"},
        {"findRaceButton", "S_FIND_RACE", "onFindRace"},
    })
    UserInterfaceSystem.addPage("PLAYLIST_PAGE", false, "DEFAULT")
    addLine("PLAYLIST_PAGE", "playlistTitle", "S_PLAYLIST_TIP", 0.6)
    addButtonPage("SEARCH_PAGE", {{"joinRaceButton", "S_JOIN_RACE", "onJoinRace"}})
    addLine("SEARCH_PAGE", "searchResultLine", "S_NO_RACE_FOUND", 0.7)
end
