-- The time-trial leaderboards "TIME_LEADERBOARD_PAGE": ten lines of rank, name, lap time and
-- car of the board of a car class, a track and its direction, six in view. The menus' controls
-- browse the boards (Y the class, left and right the track, RB the direction) and X the scope
-- (switchTimeLeaderboardGlobal: around the player, the top, friends); the page reads the board
-- again whenever one of them changes. LB, or A on a line, shows that driver's profile. The
-- pause menu shares the page ("PAUSE_TIME_LEADERBOARD_PAGE").
timeLeaderboardRows = 10
timeLeaderboardScope = 0
local shownBoard = nil
local timeLeaderboardLines = leaderboardLines("timeLeaderboardStatus", function() return timeLeaderboardScope end,
    "timeLeaderboard", timeLeaderboardRows, function(i)
        return StatsManager.getTimeTrialLeaderBoardRank(i) .. "   " .. StatsManager.getTimeTrialLeaderBoardUserName(i) ..
            "   " .. StatsManager.getTimeTrialLeaderBoardTime(i) .. "   " ..
            GameContent.getCarName(StatsManager.getTimeTrialLeaderBoardCar(i))
    end)

local function selectedBoard()
    return GameContent.getLeaderboardCarClassIndex(), GameContent.getLeaderboardTrackIndex(),
        GameContent.getLeaderboardTTRaceModeIndex()
end

function queryTimeLeaderboard()
    local class, track, variant = selectedBoard()
    if timeLeaderboardScope == 1 then
        StatsManager.getTimeTrialRange(class, track, variant, timeLeaderboardRows, 1)
    elseif timeLeaderboardScope == 2 then
        StatsManager.getTimeTrialFriends(class, track, variant, timeLeaderboardRows, 1)
    else
        StatsManager.getTimeTrialPlayer(class, track, timeLeaderboardRows, variant)
    end
    shownBoard = class .. " " .. track .. " " .. variant
    timeLeaderboardLines.forget()
    local direction = "S_FORWARD"
    if variant >= 3 then direction = "S_REVERSE" end
    UserInterfaceSystem.updateFontText("timeLeaderboardClass", GameContent.getClassName(class))
    UserInterfaceSystem.updateFontText("timeLeaderboardTrack", GameContent.getTrackName(track))
    UserInterfaceSystem.updateFontText("timeLeaderboardDirection", direction)
end

function openTimeLeaderboardPage()
    queryTimeLeaderboard()
    changeToMenuPage("TIME_LEADERBOARD_PAGE")
end

function switchTimeLeaderboardGlobal(scope)
    timeLeaderboardScope = scope
    queryTimeLeaderboard()
end

function onTimeLeaderboardRowMoved(index)
    StatsManager.updateQueryIndex(index)
end

function onTimeLeaderboardRowPressed(index)
    StatsManager.showGamerCard(index)
end

local function refreshTimeLeaderboard()
    if not UserInterfaceSystem.checkCurrentPageId(menuPagePrefix .. "TIME_LEADERBOARD_PAGE") then
        return
    end
    local class, track, variant = selectedBoard()
    if class .. " " .. track .. " " .. variant ~= shownBoard then
        queryTimeLeaderboard()
    end
    timeLeaderboardLines.refresh()
end

function createTimeLeaderboardPage()
    local page = menuPagePrefix .. "TIME_LEADERBOARD_PAGE"
    addTitledPage(page, "S_TIME_LEADERBOARD")
    addText(page, "timeLeaderboardClass", " ", 0.25, 0.82)
    addText(page, "timeLeaderboardTrack", " ", 0.5, 0.82)
    addText(page, "timeLeaderboardDirection", "S_FORWARD", 0.75, 0.82)
    addText(page, "timeLeaderboardStatus", "S_SCOPE_AROUND_YOU", 0.5, 0.76)
    addListRows(page, "timeLeaderboard", timeLeaderboardRows, 6, "onTimeLeaderboardRowMoved",
        "onTimeLeaderboardRowPressed")
    addText(page, "timeLeaderboardTip", "S_TIME_LEADERBOARD_TIP", 0.5, 0.08)
    table.insert(pageRefreshers, refreshTimeLeaderboard)
end
