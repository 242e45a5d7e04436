-- The class page "CLASS_PAGE" of the free-play set-up: the car classes side by side (left and
-- right choose), the selected one's cars below. A class is locked until the campaign unlocks it;
-- A on an unlocked class opens the class popup with its cars' ratings, where it is chosen. Each
-- class's button links to the list of its cars with their ratings, shown one at a time: the
-- selected class's list is the page's sub-group, which up and down browse; it keeps the car
-- browsed when the selection leaves the class and comes back. Each time the page opens, every
-- class's list starts again at its first car.

-- The content's car indices of a class, in content order.
function carsOfClass(class)
    local cars = {}
    for car = 0, GameContent.getCarsTotal() - 1 do
        if GameContent.getCarClassIndex(car) == class then
            cars[#cars + 1] = car
        end
    end
    return cars
end

function isClassUnlocked(class)
    return class == 0 or UnlockManager.isUnlocked(GameContent.getClass(class))
end

function showClassInfo(class)
    UserInterfaceSystem.updateFontText("classNameText", GameContent.getClassName(class))
    local names = {}
    for _, car in ipairs(carsOfClass(class)) do
        names[#names + 1] = GameContent.getCarName(car)
    end
    UserInterfaceSystem.updateFontText("classCarsText", table.concat(names, "   "))
    UserInterfaceSystem.updateFontText("classLockText", isClassUnlocked(class) and "" or "S_LOCKED")
end

function openClassPage()
    UserInterfaceSystem.changeToPage("CLASS_PAGE")
    local class = Playlist.getRaceClassIndex(0)
    UserInterfaceSystem.setCurrentGroupIndex(0, class)
    UserInterfaceSystem.reinitialiseAllSubSelection(0)
    showClassInfo(class)
end

function onClassPressed(class)
    if isClassUnlocked(class) then
        openClassPopup(class)
    end
end

-- A class's cars, one line each of its name and ratings at the same place, in a vertical group of
-- which only the selected line shows.
function addClassCars(page, class)
    local group = "classCars" .. class
    for position, car in ipairs(carsOfClass(class)) do
        UiSprite.createSprite(group .. "Car" .. position, UiSprite.createParams("", 0.5, 0.16, 0), false)
        UiSprite.addSpriteStringId(GameContent.getCarName(car) .. "   " .. GameContent.getCarStatSpeed(car) .. " / " ..
            GameContent.getCarStatGrip(car), 0.5, 0.16, 0, "CENTER")
        UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteFont("DejaVuSans", 20))
    end
    UiAppearenceGroup.create(group, UiAppearenceGroup.getGroupType("VERTICAL"), "Frontend")
    for position = 1, #carsOfClass(class) do
        UiAppearenceGroup.addSpriteToGroup(group .. "Car" .. position)
    end
    UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))
end

function createClassSelectionPage()
    local page = "CLASS_PAGE"
    UserInterfaceSystem.addPage(page, false, "classSelect")
    addTitle(page, "classTitle", "S_CAR_CLASS")
    addBox(page, "classBox", 0.5, 0.33, 4.4, 1.6)
    local count = GameContent.getClassesTotal()
    for class = 0, count - 1 do
        local x = 0.5 + 0.22 * (class - (count - 1) / 2)
        addChoiceButton(page, "classButton" .. class, GameContent.getClassName(class), x, 0.6, "onClassPressed", class,
            "classCars" .. class)
    end
    for class = 0, count - 1 do
        addClassCars(page, class)
    end
    UiHighlightGroup.create("classSelect", UiHighlightGroup.getGroupType("HORIZONTAL"), "Frontend")
    for class = 0, count - 1 do
        UiHighlightGroup.addButtonToGroup("classButton" .. class)
    end
    UiHighlightGroup.addFunctionToGroup("showClassInfo")
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
    addText(page, "classNameText", "", 0.5, 0.42, 28)
    addText(page, "classCarsText", "", 0.5, 0.33, 20)
    addText(page, "classLockText", "", 0.5, 0.24, 20)
end
