-- What every menu and lobby script shares: the selection state the pages start from, the
-- per-frame update the runners call and the column of menu buttons.
function initialiseSelection()
    selectedTrack = "track01"
end

function update()
    if showRaceMode then
        showRaceMode()
    end
    if refreshSearchResults then
        refreshSearchResults()
    end
end

-- Menu buttons one below the other on a page, from the height top (0.55 when left out) down, in a
-- vertical highlight group. Each button is {name, text, function}; with tips, the ticker shows the
-- text's "_TIP" string while it is selected.
function addButtonColumn(page, group, buttons, tips, top)
    for i, button in ipairs(buttons) do
        local y = (top or 0.55) - 0.12 * (i - 1)
        UiSprite.createButton(button[1], UiSprite.createParams("menu_button", 0.5, y, 0), true, "Frontend")
        UiSprite.addRollOver("menu_rollover", 0.5, y, 0, false)
        UiSprite.addButtonStringId(button[2], 0.5, y, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        if tips then
            UiSprite.addButtonTickerStringId(button[2] .. "_TIP", 0, 0, 0, "LEFT")
        end
        UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButton(button[3], ""))
    end
    UiHighlightGroup.create(group, UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    for _, button in ipairs(buttons) do UiHighlightGroup.addButtonToGroup(button[1]) end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end
