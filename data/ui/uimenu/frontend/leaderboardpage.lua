-- The driver-score leaderboard "DRIVERSCORE_PAGE": ten lines of rank, name and score, six in
-- view, read from the statistics manager. X (the menus' controls call switchLeaderboardGlobal)
-- switches between the drivers around the player, the top drivers and the player's friends; the
-- selected line is the statistics manager's query index, whose driver's profile LB shows; A on a
-- line compares the player with that driver. The pause menu shares the page
-- ("PAUSE_DRIVERSCORE_PAGE").
driverScoreRows = 10
driverScoreScope = 0
local driverScoreLines = leaderboardLines("driverScoreStatus", function() return driverScoreScope end, "driverScore",
    driverScoreRows, function(i)
        return StatsManager.getDriverScoreLeaderBoardRank(i) .. "   " .. StatsManager.getDriverScoreLeaderBoardUserName(i) ..
            "   " .. StatsManager.getDriverScoreLeaderBoardScore(i)
    end)

function queryDriverScore()
    if driverScoreScope == 1 then
        StatsManager.getDriverScoreRange(1, driverScoreRows)
    elseif driverScoreScope == 2 then
        StatsManager.getDriverScoreFriends(1, driverScoreRows)
    else
        StatsManager.getDriverScorePlayer(driverScoreRows)
    end
    driverScoreLines.forget()
end

function openDriverScorePage()
    queryDriverScore()
    changeToMenuPage("DRIVERSCORE_PAGE")
end

function switchLeaderboardGlobal(scope)
    driverScoreScope = scope
    queryDriverScore()
end

function onDriverScoreRowMoved(index)
    StatsManager.updateQueryIndex(index)
end

function onDriverScoreRowPressed(index)
    comparedDriverRow = index
    showDriverComparison()
    changeToMenuPage("DRIVERCOMPARISON_PAGE")
end

-- The lines follow the board whenever its status changes.
local function refreshDriverScoreRows()
    if UserInterfaceSystem.checkCurrentPageId(menuPagePrefix .. "DRIVERSCORE_PAGE") then
        driverScoreLines.refresh()
    end
end

function createLeaderboardPage()
    local page = menuPagePrefix .. "DRIVERSCORE_PAGE"
    addTitledPage(page, "S_DRIVER_SCORE")
    addText(page, "driverScoreStatus", "S_SCOPE_AROUND_YOU", 0.5, 0.8)
    addListRows(page, "driverScore", driverScoreRows, 6, "onDriverScoreRowMoved", "onDriverScoreRowPressed")
    addText(page, "driverScoreTip", "S_DRIVERSCORE_TIP", 0.5, 0.08)
    table.insert(pageRefreshers, refreshDriverScoreRows)
end
