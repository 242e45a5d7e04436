-- The class popup "CLASS_POPUP_PAGE" over the class page: the class's cars with their speed and
-- grip ratings; "Choose" makes it the race's class and returns to the free-play set-up.
local popupClass = 0

function openClassPopup(class)
    popupClass = class
    UserInterfaceSystem.updateFontText("classPopupTitle", GameContent.getClassName(class))
    local cars = carsOfClass(class)
    for row = 1, 5 do
        local car = cars[row]
        local text = ""
        if car ~= nil then
            text = GameContent.getCarName(car) .. "   " .. GameContent.getCarStatSpeed(car) .. " / " ..
                GameContent.getCarStatGrip(car)
        end
        UserInterfaceSystem.updateFontText("classPopupCar" .. row, text)
    end
    openPopup("CLASS_POPUP_PAGE")
    selectEntry(0)
end

function onClassPopupChoice(choice)
    closePopup()
    if choice == 0 then
        Playlist.setRaceClass(0, GameContent.getClass(popupClass), popupClass)
        UserInterfaceSystem.backToPreviousPage()
        showFreePlayChoices()
    end
end

function createClassPopupPage()
    local page = "CLASS_POPUP_PAGE"
    UserInterfaceSystem.addPage(page, false, page)
    addPopupBox(page, "classPopupBox", 0.5, 0.5, 2.2, 3.8)
    addText(page, "classPopupTitle", "", 0.5, 0.84, 28)
    addText(page, "classPopupRatings", "S_SPEED_GRIP", 0.5, 0.76, 20)
    for row = 1, 5 do
        addText(page, "classPopupCar" .. row, "", 0.5, 0.7 - 0.06 * (row - 1), 20)
    end
    addChoiceButton(page, "classPopupChoose", "S_CHOOSE", 0.5, 0.3, "onClassPopupChoice", 0)
    addChoiceButton(page, "classPopupCancel", "S_CANCEL", 0.5, 0.22, "onClassPopupChoice", 1)
    UiHighlightGroup.create(page, UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    UiHighlightGroup.addButtonToGroup("classPopupChoose")
    UiHighlightGroup.addButtonToGroup("classPopupCancel")
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end
