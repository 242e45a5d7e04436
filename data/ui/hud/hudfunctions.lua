-- The builders of the HUD's items, which every HUD page script runs first (qxLuaDoFile): texts
-- (sprites without a texture that show a text), sprites, buttons, button groups, number displays
-- (one text per value in an appearance group, whose selection the HUD moves by the change of the
-- number) and the rows of the result boards.
hudState = "Frontend"
hudFont = "DejaVuSans"

function hudText(page, name, text, x, y, visible)
    UiSprite.createSprite(name, UiSprite.createParams("", x, y, 0), visible)
    UiSprite.addSpriteString(text, x, y, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteFont(hudFont, 20))
end

function hudTextId(page, name, key, x, y, visible)
    UiSprite.createSprite(name, UiSprite.createParams("", x, y, 0), visible)
    UiSprite.addSpriteStringId(key, x, y, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteFont(hudFont, 20))
end

function hudSprite(page, name, texture, x, y, visible)
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.createSprite(name, UiSprite.createParams(texture, x, y, 0), visible))
end

function hudButton(page, name, key, x, y, func)
    UiSprite.createButton(name, UiSprite.createParams("hud_button", x, y, 0), true, hudState)
    UiSprite.addRollOver("hud_rollover", x, y, 0, false)
    UiSprite.addButtonStringId(key, x, y, 0, "CENTER")
    UiSprite.addButtonFont(hudFont, 20)
    UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButton(func, ""))
end

function hudButtonGroup(page, name, buttons)
    UiHighlightGroup.create(name, UiHighlightGroup.getGroupType("HORIZONTAL"), hudState)
    for _, button in ipairs(buttons) do UiHighlightGroup.addButtonToGroup(button) end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end

-- Values first .. last as texts at one place, value first selected.
function hudNumberGroup(page, name, first, last, x, y)
    for value = first, last do
        UiSprite.createSprite(name .. "_" .. value, UiSprite.createParams("hud_digit", x, y, 0), true)
        UiSprite.addSpriteString(tostring(value), x, y, 0, "CENTER")
        UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteFont(hudFont, 20))
    end
    UiAppearenceGroup.create(name, UiAppearenceGroup.getGroupType("NONE"), hudState)
    for value = first, last do UiAppearenceGroup.addSpriteToGroup(name .. "_" .. value) end
    UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))
end

-- The eight rows of a results board: the columns named, row n at height y - 0.06 n.
function hudBoardRows(page, columns, y)
    for row = 1, 8 do
        for i, column in ipairs(columns) do
            hudText(page, column .. row, "", 0.15 + 0.17 * (i - 1), y - 0.06 * row, true)
        end
    end
end

-- A results board ("RESULTS_PAGE") of titles, eight rows of player, car, time or score and
-- points, the player's place marks (<prefix>PlayerPosition1..8, <prefix>PlayerHighlight1..8) and
-- one button, <prefix>ResultsNext, which runs the function of that name.
function hudPlacesResultsBoard(prefix)
    local page = "RESULTS_PAGE"
    local nextButton = prefix .. "ResultsNext"
    UserInterfaceSystem.addPage(page, false, prefix .. "ResultsButtons")
    hudText(page, "resultTrackTitle", "", 0.3, 0.92, true)
    hudText(page, "resultModeTitle", "", 0.7, 0.92, true)
    hudBoardRows(page, {"resultPlayer", "resultModel", "resultTime", "resultPoints"}, 0.86)
    for place = 1, 8 do
        hudSprite(page, prefix .. "PlayerPosition" .. place, "hud_icon", 0.05, 0.86 - 0.06 * place, false)
        hudSprite(page, prefix .. "PlayerHighlight" .. place, "hud_panel", 0.5, 0.86 - 0.06 * place, false)
    end
    hudButton(page, nextButton, "S_CONTINUE", 0.5, 0.2, nextButton)
    hudButtonGroup(page, prefix .. "ResultsButtons", {nextButton})
end

-- The one-player HUD's pieces, which the mode scripts put together.
-- Position "n/total": the car's place and the last place, as number displays.
function hudPositionDigits(page)
    hudNumberGroup(page, "racePositionGroup", 1, 8, 0.08, 0.9)
    hudText(page, "positionSlash", "/", 0.11, 0.9, true)
    hudNumberGroup(page, "raceTotalPositionGroup", 1, 8, 0.14, 0.9)
end

-- The damage gauge, and the nitro gauge unless `withoutNitro`.
function hudGauges(page, withoutNitro)
    hudNumberGroup(page, "damageGroup", 0, 10, 0.08, 0.1)
    if not withoutNitro then hudNumberGroup(page, "nitroGroup", 0, 10, 0.92, 0.1) end
end

-- The race-time limit with its skull, shown once less than a minute is left.
function hudRaceTime(page)
    hudText(page, "raceTime", "", 0.5, 0.93, false)
    hudSprite(page, "skullIcon", "hud_icon", 0.44, 0.93, false)
end

-- Lap timer, best and previous lap, lap counter and total, direction arrows, wrong way.
function hudLapItems(page)
    hudText(page, "lapTime", "00:00:00", 0.85, 0.93, true)
    hudText(page, "bestLap", "", 0.85, 0.88, true)
    hudText(page, "previousLapTime", "", 0.85, 0.83, true)
    hudSprite(page, "lapBackground", "hud_panel", 0.1, 0.8, true)
    hudText(page, "lapCount", "1", 0.08, 0.8, true)
    hudText(page, "lapTotal", "", 0.12, 0.8, true)
    hudSprite(page, "lapClockwise", "hud_icon", 0.04, 0.8, false)
    hudSprite(page, "lapCounterClockwise", "hud_icon", 0.04, 0.8, false)
    hudSprite(page, "wrongWayBackground", "hud_panel", 0.5, 0.6, false)
    hudTextId(page, "wrongWay", "S_WRONG_WAY", 0.5, 0.6, false)
end

-- What every in-race HUD shows: the go icon, the race's end with its leaderboard-error items,
-- and the three status lines.
function hudRaceItems(page)
    hudSprite(page, "goIcon", "hud_light", 0.5, 0.7, true)
    hudTextId(page, "raceOver", "S_RACE_OVER", 0.5, 0.6, false)
    hudTextId(page, "raceOverLeaderboardError", "S_LEADERBOARD_WRITE_NETWORK_ERROR", 0.5, 0.5, false)
    hudSprite(page, "writeErrorBG", "hud_panel", 0.5, 0.5, false)
    hudTextId(page, "raceOverNext", "S_CONTINUE", 0.5, 0.4, false)
    hudText(page, "statusMessageLine", "", 0.5, 0.3, false)
    hudText(page, "statusMessageLine2", "", 0.5, 0.26, false)
    hudText(page, "statusMessageLine3", "", 0.5, 0.22, false)
end

-- The elimination's items: the position's plain and red-alert backgrounds and the timer to the
-- next elimination with its icon.
function hudEliminationItems(page)
    hudSprite(page, "positionBackground", "hud_panel", 0.11, 0.9, true)
    hudSprite(page, "positionBackgroundRedAlert", "hud_light", 0.11, 0.9, false)
    hudText(page, "eliminationTime", "", 0.12, 0.8, false)
    hudSprite(page, "eliminationIcon", "hud_icon", 0.04, 0.8, false)
end

-- The eight score rows of an online race, each a name or score ("pos_box1" ...) beside its row
-- number ("pos_sml1" ...).
function hudScoreRows(page)
    for row = 1, 8 do
        hudText(page, "pos_box" .. row, "", 0.1, 0.8 - 0.05 * row, true)
        hudText(page, "pos_sml" .. row, "", 0.04, 0.8 - 0.05 * row, true)
    end
end

-- The split-screen HUD: one corner per local player 1 to 4 with its own position, damage, nitro
-- and lap items named with the player's number ("racePositionGroupP1", "P1wrongWay"), the
-- position's red-alert background, and for players 3 and 4 the extra backgrounds and icons.
function hudSplitPlayers(page)
    local corners = {{0.0, 0.5}, {0.5, 0.5}, {0.0, 0.0}, {0.5, 0.0}}
    for player = 1, 4 do
        local x, y = corners[player][1], corners[player][2]
        local P, n = "P" .. player, tostring(player)
        if player >= 3 then
            hudSprite(page, P .. "positionBackground", "hud_panel", x + 0.06, y + 0.44, false)
            hudSprite(page, P .. "damageBackground", "hud_panel", x + 0.05, y + 0.06, false)
            hudSprite(page, P .. "carIcon", "hud_icon", x + 0.2, y + 0.44, false)
            hudSprite(page, P .. "currentLapTimeIcon", "hud_icon", x + 0.33, y + 0.44, false)
        end
        hudSprite(page, P .. "positionBackgroundRedAlert", "hud_light", x + 0.06, y + 0.44, false)
        hudNumberGroup(page, "racePositionGroup" .. P, 1, 8, x + 0.04, y + 0.44)
        hudText(page, P .. "positionSlash", "/", x + 0.06, y + 0.44, false)
        hudNumberGroup(page, "raceTotalPositionGroup" .. P, 1, 8, x + 0.08, y + 0.44)
        hudNumberGroup(page, "damageGroup" .. P, 0, 10, x + 0.05, y + 0.06)
        hudNumberGroup(page, "nitroP" .. n .. "Group", 0, 10, x + 0.45, y + 0.06)
        hudSprite(page, "nitroP" .. n, "hud_bar", x + 0.45, y + 0.1, false)
        hudSprite(page, "nitroIconP" .. n, "hud_icon", x + 0.41, y + 0.06, false)
        hudText(page, "lapTime" .. P, "00:00:00", x + 0.4, y + 0.44, false)
        hudSprite(page, "lapBackground" .. P, "hud_panel", x + 0.05, y + 0.38, false)
        hudText(page, "lapCount" .. P, "1", x + 0.04, y + 0.38, false)
        hudText(page, "lapTotal" .. P, "", x + 0.07, y + 0.38, false)
        hudSprite(page, "lapClockwise" .. P, "hud_icon", x + 0.01, y + 0.38, false)
        hudSprite(page, "lapCounterClockwise" .. P, "hud_icon", x + 0.01, y + 0.38, false)
        hudSprite(page, P .. "wrongWayBackground", "hud_panel", x + 0.25, y + 0.25, false)
        hudTextId(page, P .. "wrongWay", "S_WRONG_WAY", x + 0.25, y + 0.25, false)
    end
end

-- The time trial's items: the gold, silver and bronze times with their icons, the rivals' times
-- that take their place once the leaderboards answer, and the end-race sign that pulses once a
-- lap is within bronze.
function hudTimeTrialItems(page)
    local medals = {"gold", "silver", "bronze"}
    for i, medal in ipairs(medals) do
        local y = 0.72 - 0.05 * i
        hudSprite(page, medal .. "Icon", "hud_icon", 0.8, y, true)
        hudText(page, medal .. "StarAward", "", 0.88, y, true)
    end
    local rivals = {"leaderTop", "leaderFriend", "leaderNext"}
    for i, rival in ipairs(rivals) do
        local y = 0.72 - 0.05 * i
        hudText(page, rival .. "Icon", "", 0.74, y, false)
        hudText(page, rival, "", 0.88, y, false)
    end
    hudTextId(page, "endRaceSign", "S_END_RACE", 0.5, 0.1, false)
    hudTextId(page, "endRaceSignPulsing", "S_END_RACE", 0.5, 0.1, false)
end
