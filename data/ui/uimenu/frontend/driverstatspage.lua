-- The player's driving record "DRIVER_STATS_PAGE": the statistics stored in the profile, a line
-- each, under the player's name. The pause menu shares the page ("PAUSE_DRIVER_STATS_PAGE").
driverStatCells = {
    {"Rank", "S_RANK"}, {"Score", "S_SCORE"}, {"TotalRaceCompleted", "S_RACES"}, {"WinRatio", "S_WIN_RATIO"},
    {"PodiumRatio", "S_PODIUM_RATIO"}, {"KilometresDriven", "S_KILOMETRES"}, {"TotalRaceTime", "S_RACE_TIME"},
    {"TotalPoints", "S_POINTS"}, {"AverageRacePoints", "S_AVERAGE_POINTS"}, {"BestCircuit", "S_BEST_CIRCUIT"},
    {"BestCar", "S_BEST_CAR"}, {"BestGameMode", "S_BEST_MODE"}, {"AveragePitstops", "S_AVERAGE_PITSTOPS"},
}

-- The height of a statistics line.
function driverStatY(i)
    return 0.76 - 0.045 * (i - 1)
end

-- The labels of the statistics lines at x on a page.
function addDriverStatLabels(page, x)
    for i, cell in ipairs(driverStatCells) do
        addText(page, page .. "Label" .. i, cell[2], x, driverStatY(i), nil, "LEFT")
    end
end

function showStoredDriverStats()
    UserInterfaceSystem.updateFontText("driverStatsName", StatsManager.getStoredDriverStatsUserName())
    for i, cell in ipairs(driverStatCells) do
        UserInterfaceSystem.updateFontText("driverStatsValue" .. i, StatsManager["getStoredDriverStats" .. cell[1]]())
    end
end

function openDriverStatsPage()
    showStoredDriverStats()
    changeToMenuPage("DRIVER_STATS_PAGE")
end

function createDriverStatsPage()
    local page = menuPagePrefix .. "DRIVER_STATS_PAGE"
    addTitledPage(page, "S_DRIVER_STATS")
    addText(page, "driverStatsName", " ", 0.5, 0.82)
    addDriverStatLabels(page, 0.2)
    for i = 1, #driverStatCells do
        addText(page, "driverStatsValue" .. i, " ", 0.65, driverStatY(i), nil, "LEFT")
    end
end
