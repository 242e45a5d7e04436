-- The comparison "DRIVERCOMPARISON_PAGE" of the player's stored statistics with those of a
-- driver of the driver-score board (the line pressed there; the first line when the page is
-- opened from the statistics menu, which reads the board around the player). "Previous driver"
-- and "Next driver" step through the board's lines. The pause menu shares the page
-- ("PAUSE_DRIVERCOMPARISON_PAGE").
comparedDriverRow = 0
local shownStatus = nil

function showDriverComparison()
    UserInterfaceSystem.updateFontText("comparisonThem", StatsManager.getDriverScoreLeaderBoardUserName(comparedDriverRow))
    for i, cell in ipairs(driverStatCells) do
        UserInterfaceSystem.updateFontText("comparisonYou" .. i, StatsManager["getStoredDriverStats" .. cell[1]]())
        UserInterfaceSystem.updateFontText("comparisonThem" .. i,
            StatsManager["getDriverScoreLeaderBoard" .. cell[1]](comparedDriverRow))
    end
    shownStatus = StatsManager.getLeaderBoardStatus()
end

function onPreviousDriver()
    comparedDriverRow = math.max(comparedDriverRow - 1, 0)
    showDriverComparison()
end

function onNextDriver()
    comparedDriverRow = math.min(comparedDriverRow + 1, driverScoreRows - 1)
    showDriverComparison()
end

-- Opened from the statistics menu: the board around the player, compared from its first line.
function openDriverComparisonPage()
    comparedDriverRow = 0
    queryDriverScore()
    showDriverComparison()
    changeToMenuPage("DRIVERCOMPARISON_PAGE")
end

local function refreshDriverComparison()
    if UserInterfaceSystem.checkCurrentPageId(menuPagePrefix .. "DRIVERCOMPARISON_PAGE") and
        StatsManager.getLeaderBoardStatus() ~= shownStatus then
        showDriverComparison()
    end
end

function createDriverComparisonPage()
    local page = menuPagePrefix .. "DRIVERCOMPARISON_PAGE"
    addTitledPage(page, "S_DRIVER_COMPARISON")
    addText(page, "comparisonYou", "S_YOU", 0.55, 0.82, nil, "LEFT")
    addText(page, "comparisonThem", " ", 0.78, 0.82, nil, "LEFT")
    addDriverStatLabels(page, 0.15)
    for i = 1, #driverStatCells do
        addText(page, "comparisonYou" .. i, " ", 0.55, driverStatY(i), nil, "LEFT")
        addText(page, "comparisonThem" .. i, " ", 0.78, driverStatY(i), nil, "LEFT")
    end
    addButtonColumn(page, page, {
        {"previousDriverButton", "S_PREVIOUS_DRIVER", "onPreviousDriver"},
        {"nextDriverButton", "S_NEXT_DRIVER", "onNextDriver"},
    }, false, 0.14, 0.08)
    table.insert(pageRefreshers, refreshDriverComparison)
end
