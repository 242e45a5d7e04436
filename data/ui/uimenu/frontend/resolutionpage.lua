-- The display modes "RESOLUTION_PAGE": the main display's modes in a list, six in view, under
-- the mode in use. A on a mode tries it: the keep-settings popup counts 15 seconds down, and
-- unless the player keeps the mode it goes back to the one before; the page follows the mode in
-- use.
local shownMode = nil

local function modeText(index)
    if index < 0 or index >= GameSettings.getResolutionTextNum() then
        return " "
    end
    return (string.gsub(GameSettings.getResolutionText(index), "#", ""))
end

function showDisplayModes()
    shownMode = GameSettings.getCurrentResolutionIndex()
    UserInterfaceSystem.updateFontText("resolutionCurrent", modeText(shownMode))
    showListRows("resolution", displayModeRows, modeText)
end

function onDisplayModePressed(index)
    GameSettings.changeResolution(index)
end

local function refreshDisplayModes()
    if UserInterfaceSystem.checkCurrentPageId("RESOLUTION_PAGE") and
        GameSettings.getCurrentResolutionIndex() ~= shownMode then
        showDisplayModes()
    end
end

function createResolutionPage()
    local page = "RESOLUTION_PAGE"
    displayModeRows = math.max(1, GameSettings.getResolutionTextNum())
    addTitledPage(page, "S_DISPLAY")
    addText(page, "resolutionCurrent", " ", 0.5, 0.8)
    addListRows(page, "resolution", displayModeRows, 6, nil, "onDisplayModePressed")
    addText(page, "resolutionTip", "S_RESOLUTION_TIP", 0.5, 0.08)
    table.insert(pageRefreshers, refreshDisplayModes)
end
