-- What every menu and lobby script shares, and the pause menu too (its first script runs this
-- one): the selection state the pages start from, the per-frame update the runners call, the
-- column of menu buttons, texts in the interface font, rows of settings, lists, how-to-play and
-- credits pages.

-- The Lua state the buttons and groups belong to and the buttons' textures; the pause menu sets
-- its own.
menuState = "Frontend"
menuButtonTexture = "menu_button"
menuRolloverTexture = "menu_rollover"
-- The pages that the menus and the pause menu share (the statistics, controls, how-to-play and
-- credits pages, whose scripts the pause menu runs too) are named with this in front.
menuPagePrefix = ""

-- Opens the shared page of that name.
function changeToMenuPage(name)
    UserInterfaceSystem.changeToPage(menuPagePrefix .. name)
end

function initialiseSelection()
    selectedTrack = "track01"
end

-- Functions the pages add to run every frame (a page's own refresh checks whether it is shown).
-- One that fails does not stop the others; the first failure is raised once they have run.
pageRefreshers = {}

function update()
    if showRaceMode then
        showRaceMode()
    end
    if refreshSearchResults then
        refreshSearchResults()
    end
    local failure = nil
    for _, refresh in ipairs(pageRefreshers) do
        local ran, message = pcall(refresh)
        if not ran and failure == nil then
            failure = message
        end
    end
    if failure then
        error(failure, 0)
    end
end

-- Menu buttons one below the other on a page, from the height top (0.55 when left out) down by
-- spacing (0.12), in a vertical highlight group. Each button is {name, text, function}, with the
-- optional fields argument (the string the function gets) and tip (the ticker's text while it is
-- selected); with tips, a button without a tip shows its text's "_TIP" string. The selected
-- button flashes; the buttons fade in one after the other as the page opens.
function addButtonColumn(page, group, buttons, tips, top, spacing)
    for i, button in ipairs(buttons) do
        local y = (top or 0.55) - (spacing or 0.12) * (i - 1)
        UiSprite.createButton(button[1], UiSprite.createParams(menuButtonTexture, 0.5, y, 0), true, menuState)
        UiSprite.addRollOver(menuRolloverTexture, 0.5, y, 0, false)
        UiSprite.addButtonStringId(button[2], 0.5, y, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        UiSprite.addButtonHighlighter("FLASH", 0, 0, 0, 0.8, false)
        UiSprite.addButtonTransition("FADE", 0, 0, 0, 0.2, true, 0.04 * (i - 1))
        if button.tip or tips then
            UiSprite.addButtonTickerStringId(button.tip or (button[2] .. "_TIP"), 0, 0, 0, "LEFT")
        end
        UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButton(button[3], button.argument or ""))
    end
    UiHighlightGroup.create(group, UiHighlightGroup.getGroupType("VERTICAL"), menuState)
    for _, button in ipairs(buttons) do UiHighlightGroup.addButtonToGroup(button[1]) end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end

-- A text of the interface font (a font item named name) that fades in as its page opens; text is
-- a key of the text table or a text of its own.
function addText(page, name, text, x, y, size, align)
    UiFont.create(name, true)
    UiFont.setFont("DejaVuSans", size or 20)
    UiFont.addFontTransition("FADE", 0, 0, 0, 0.3, true)
    UserInterfaceSystem.addUiFontItem(page, UiFont.addFontStringId(text, x, y, 0, align or "CENTER"))
end

-- A page of its own main group (the page's name) under a title.
function addTitledPage(page, title)
    UserInterfaceSystem.addPage(page, false, page)
    addText(page, page .. "Title", title, 0.5, 0.9, 28)
end

-- A titled page of menu buttons (addButtonColumn's) from 0.75 down.
function addMenuPage(page, title, buttons, spacing)
    addTitledPage(page, title)
    addButtonColumn(page, page, buttons, false, 0.75, spacing)
end

-- The lines of text of a page from the height top down by 0.07.
function addTextLines(page, keys, top)
    for i, key in ipairs(keys) do
        addText(page, page .. "Line" .. i, key, 0.5, (top or 0.72) - 0.07 * (i - 1))
    end
end

-- Settings rows by name: {name, label, count, read (), write (value), show (value)}, the value
-- a number from 0 to count - 1 that A steps on.
settingRows = {}

-- A button that steps a settings row.
function settingButton(row)
    settingRows[row.name] = row
    return {row.name .. "Button", row.label, "onSettingPressed", argument = row.name, tip = "S_SETTING_TIP"}
end

-- A column of menu buttons (addButtonColumn's), each a settingButton or a plain button; right of
-- each settings row, its value.
function addSettingColumn(page, buttons, top, spacing)
    addButtonColumn(page, page, buttons, false, top, spacing)
    for i, button in ipairs(buttons) do
        local row = settingRows[button.argument or ""]
        if row then
            row.value = row.read()
            addText(page, row.name .. "Value", row.show(row.value), 0.78, (top or 0.55) - (spacing or 0.12) * (i - 1), nil, "LEFT")
        end
    end
end

-- The next value of the row (past the last, or one its setter refuses, the first), written,
-- shown and read back.
function onSettingPressed(name)
    local row = settingRows[name]
    local value = (row.value + 1) % row.count
    row.write(value)
    if row.read() ~= value then
        value = 0
        row.write(value)
    end
    row.value = row.read()
    UserInterfaceSystem.updateFontText(name .. "Value", row.show(row.value))
end

-- The settings rows of the options pages.
function volumeRow(name, label, read, write)
    return {name = name, label = label, count = 11, read = read, write = write, show = tostring}
end

function gammaRow(name)
    return {name = name, label = "S_GAMMA", count = 7, read = GameSettings.getGamma, write = GameSettings.setGamma,
        show = tostring}
end

function cameraFollowRow(name)
    return {name = name, label = "S_CAMERA_FOLLOW", count = 2,
        read = function() if GameSettings.getCameraFollow() then return 1 end return 0 end,
        write = function(value) GameSettings.setCameraFollow(value == 1) end,
        show = function(value) return onOffText(value == 1) end}
end

-- A row of choices that texts names, texts[value + 1] showing each value.
function choiceRow(name, label, read, write, texts)
    return {name = name, label = label, count = #texts, read = read, write = write,
        show = function(value) return texts[value + 1] or " " end}
end

function brightnessRow(name)
    return {name = name, label = "S_BRIGHTNESS", count = 11, read = GameSettings.getScreenBrightness,
        write = GameSettings.setScreenBrightness, show = tostring}
end

function screenRatioRow(name)
    return choiceRow(name, "S_SCREEN_RATIO", GameSettings.getScreenRatio, GameSettings.setScreenRatio,
        {"S_RATIO_WIDE", "S_RATIO_NORMAL"})
end

function controllerConfigRow(name)
    return choiceRow(name, "S_CONTROLLER_CONFIG", GameSettings.getControllerConfig, GameSettings.setControllerConfig,
        {"S_LAYOUT_STANDARD", "S_LAYOUT_ALTERNATIVE"})
end

function onOffText(on)
    if on then return "S_ON" end
    return "S_OFF"
end

-- A list of rowCount lines on a page (a leaderboard, the display modes), each a button in a
-- vertical highlight scroll group that shows `visible` lines at a time; moving the selection
-- calls moved (index) when given, pressing a line pressed (index). The lines start blank.
function addListRows(page, prefix, rowCount, visible, moved, pressed)
    for i = 0, rowCount - 1 do
        local name = prefix .. "Row" .. i
        UiSprite.createButton(name, UiSprite.createParams(menuButtonTexture, 0.5, 0.7, 0), true, menuState)
        UiSprite.addRollOver(menuRolloverTexture, 0.5, 0.7, 0, false)
        UiSprite.addButtonString(" ", 0.5, 0.7, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        UiSprite.addButtonHighlighter("FLASH", 0, 0, 0, 0.8, false)
        UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButtonIndex(pressed, i))
    end
    UiHighlightScrollGroup.create(page, UiHighlightScrollGroup.getGroupType("VERTICAL"), menuState)
    for i = 0, rowCount - 1 do
        UiHighlightScrollGroup.addButtonToGroup(prefix .. "Row" .. i)
        UiHighlightScrollGroup.addSlot(0.5, 0.7 - 0.08 * i, 0, i < visible)
    end
    UiHighlightScrollGroup.setVisibleMax(visible)
    UiHighlightScrollGroup.setLooping(false)
    if moved then
        UiHighlightScrollGroup.addFunctionToGroup(moved)
    end
    UserInterfaceSystem.addUiHighlightScrollGroup(page, UiHighlightScrollGroup.initialise())
end

-- Writes each line of a list, line(i) for i from 0.
function showListRows(prefix, rowCount, line)
    for i = 0, rowCount - 1 do
        UserInterfaceSystem.updateButtonText(prefix .. "Row" .. i, line(i))
    end
end

-- The scope texts of the leaderboards' X switch: 0 around the player, 1 the top, 2 friends.
leaderboardScopes = {"S_SCOPE_AROUND_YOU", "S_SCOPE_TOP", "S_SCOPE_FRIENDS"}

-- The leaderboard's state for its status line: reading, failed, or the scope.
function leaderboardStatusText(scope)
    local status = StatsManager.getLeaderBoardStatus()
    if status == 1 then return "S_LB_QUERYING" end
    if status == 3 then return "S_LB_FAILED" end
    return leaderboardScopes[scope + 1]
end

-- The lines of a leaderboard page, written again whenever the board's status changes: the status
-- line (the font item statusItem, with the scope that scope () gives) and the rowCount lines of
-- the list prefix, line (i) each. refresh () writes them when the status has changed since it last
-- did; forget () makes the next refresh write them (a new board asked for).
function leaderboardLines(statusItem, scope, prefix, rowCount, line)
    local lines = {}
    local shownStatus = nil
    function lines.forget()
        shownStatus = nil
    end
    function lines.refresh()
        local status = StatsManager.getLeaderBoardStatus()
        if status == shownStatus then
            return
        end
        shownStatus = status
        UserInterfaceSystem.updateFontText(statusItem, leaderboardStatusText(scope()))
        showListRows(prefix, rowCount, line)
    end
    return lines
end

-- A how-to-play page: its title, its lines and a "Next" button that opens the next page (names
-- without the prefix).
function addHowToPlayPage(name, title, lines, nextPage)
    local page = menuPagePrefix .. name
    addTitledPage(page, title)
    addTextLines(page, lines)
    addButtonColumn(page, page, {{page .. "Next", "S_NEXT", "onHowToPlayNext", argument = nextPage}}, false, 0.2)
end

function onHowToPlayNext(name)
    changeToMenuPage(name)
end

-- A credits page "CREDITS_PAGE_<n>" (n from 1 to 9): its title and its line.
function addCreditsPage(n)
    local page = menuPagePrefix .. "CREDITS_PAGE_" .. n
    addTitledPage(page, "S_CREDITS_" .. n)
    addTextLines(page, {"S_CREDITS_" .. n .. "_1"}, 0.6)
end
