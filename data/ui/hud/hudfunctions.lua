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
