-- The car selection "CAR_SELECT": the race class's cars in a carousel (left and right turn it,
-- the selected car in the middle with its name and ratings below) and the skins the car packs
-- give the selected car in a list beside it (up and down choose). Cars and skins are locked until unlocked; the class's
-- first car and the first skin never are. Each local player chooses in turn; A gives the player
-- the car and skin, and after the last player the menus' controls end car selection: the race
-- starts, or first the tutorial of its mode when the player has not seen it. The page holds one
-- carousel per class, named "player" and the class name, and shows the race's class's. The car's
-- box swings in along a curve as the page shows.
-- The tutorial "TUTORIAL_PAGE" shows the how-to-play texts of the race's mode (racing for standard
-- and hot-spot races); B does not leave it, and "Continue" marks it seen and starts the race.
skinCount = 8
local choosingClass = 0

function isCarUnlocked(class, position)
    if position == 0 then
        return isClassUnlocked(class)
    end
    return UnlockManager.isUnlocked(GameContent.getClass(class) .. "Car" .. (position + 1))
end

function isSkinUnlocked(skin)
    return skin == 0 or UnlockManager.isUnlocked("Skin" .. skin)
end

-- The skins of the selected car: those the car packs give it (its own paint alone when they
-- give none), up to one per skin unlock.
local carSkins = 1

function showCarInfo(position)
    local car = carsOfClass(choosingClass)[position + 1]
    if car == nil then
        return
    end
    carSkins = math.min(math.max(GameContent.getCarSkinsTotal(car), 1), skinCount)
    for skin = 0, skinCount - 1 do
        UserInterfaceSystem.renderItem("CAR_SELECT", "carSkin" .. skin, skin < carSkins)
    end
    if UserInterfaceSystem.getGroupIndex("carSkins") >= carSkins then
        UserInterfaceSystem.setGroupIndex("carSkins", 0, 0)
    end
    UserInterfaceSystem.updateFontText("carNameText", GameContent.getCarName(car))
    UserInterfaceSystem.updateFontText("carRatingsText",
        GameContent.getCarStatSpeed(car) .. " / " .. GameContent.getCarStatGrip(car))
    UserInterfaceSystem.updateFontText("carLockText", isCarUnlocked(choosingClass, position) and "" or "S_LOCKED")
end

-- The menus' controls name the player who chooses: 0 in a single-player playlist, else the
-- player's number.
function setCarSelectPlayerIndex(player)
    local text = player > 0 and ("S_PLAYER_" .. player) or ""
    UserInterfaceSystem.updateFontText("carSelectPlayerText", text)
    UserInterfaceSystem.updateFontText("multiCarSelectPlayerText", text)
end

function openCarSelection()
    choosingClass = Playlist.getRaceClassIndex(0)
    PlayerSettings.initialise()
    UserInterfaceSystem.changeToPage("CAR_SELECT")
    for class = 0, GameContent.getClassesTotal() - 1 do
        if class ~= choosingClass then
            UserInterfaceSystem.renderItem("CAR_SELECT", "player" .. GameContent.getClass(class), false)
        end
    end
    UserInterfaceSystem.setPageGroupId("CAR_SELECT", 0, "player" .. GameContent.getClass(choosingClass))
    UserInterfaceSystem.setPageSubGroupId("CAR_SELECT", 0, "carSkins")
    local stored = Playlist.getStoredCarIndex()
    UserInterfaceSystem.setCurrentGroupIndex(0, isCarUnlocked(choosingClass, stored) and stored or 0)
    local skin = Playlist.getStoredSkinIndex()
    UserInterfaceSystem.setGroupIndex("carSkins", 0, isSkinUnlocked(skin) and skin or 0)
    showCarInfo(UserInterfaceSystem.getCurrentSelectableGroupIndex(0))
    UiControlManager.firstPageCarSelect()
end

function onCarChosen(position)
    local skin = UserInterfaceSystem.getGroupIndex("carSkins")
    if skin >= carSkins or not isSkinUnlocked(skin) then
        UserInterfaceSystem.updateFontText("carLockText", "S_SKIN_LOCKED")
        return
    end
    UiControlManager.setPlayerCar(GameContent.getCar(carsOfClass(choosingClass)[position + 1]))
    UiControlManager.setPlayerSkin(skin)
    Playlist.storeCarIndex(position)
    Playlist.storeSkinIndex(skin)
    UiControlManager.nextPageCarSelect()
end

local tutorialTopics = {S_ELIMINATION = "S_HOWTO_ELIMINATION", S_TIMETRIAL = "S_HOWTO_TIMETRIAL"}

function showTutorial()
    local page = "TUTORIAL_PAGE"
    local topic = tutorialTopics[Playlist.getRaceMode(Playlist.getCurrentPlaylistIndex())] or "S_HOWTO_BASICS"
    UserInterfaceSystem.updateFontText(page .. "Title", topic)
    for line = 1, 3 do
        UserInterfaceSystem.updateFontText(page .. "Line" .. line, topic .. "_" .. line)
    end
    UserInterfaceSystem.changeToPage(page)
end

function onTutorialContinue()
    UiControlManager.tutorialSeen()
end

local function addTutorialPage()
    local page = "TUTORIAL_PAGE"
    addTitledPage(page, "S_HOWTO_BASICS")
    addTextLines(page, {"S_HOWTO_BASICS_1", "S_HOWTO_BASICS_2", "S_HOWTO_BASICS_3"})
    addButtonColumn(page, page, {{"tutorialContinueButton", "S_CONTINUE", "onTutorialContinue"}}, false, 0.2)
end

local function addClassCarousel(page, class)
    local group = "player" .. GameContent.getClass(class)
    local cars = carsOfClass(class)
    local slots = {0.5, 0.7, 0.86, 0.3, 0.14}   -- selected, next, next but one, previous, previous but one
    for position, car in ipairs(cars) do
        addChoiceButton(page, group .. "Car" .. position, GameContent.getCarName(car), 0.5, 0.55, "onCarChosen",
            position - 1)
    end
    UiScrollGroup.create(group, UiScrollGroup.getGroupType("HORIZONTAL"), "Frontend")
    for position = 1, #cars do
        UiScrollGroup.addSelectableButtonToGroup(group .. "Car" .. position, isCarUnlocked(class, position - 1))
    end
    for _, x in ipairs(slots) do
        UiScrollGroup.addSlot(x, 0.55, 0, true, 0, 0, 0)
    end
    UiScrollGroup.setSelectedScale(1.2, 1.2, 1)
    UiScrollGroup.setSideScales(0.9, 0.9, 1, 0.7, 0.7, 1)
    UiScrollGroup.setSideOpacity(0.8, 0.5)
    UiScrollGroup.addFunctionToGroup("showCarInfo")
    UserInterfaceSystem.addScrollGroup(page, UiScrollGroup.initialise())
end

function createCarSelectionPage()
    local page = "CAR_SELECT"
    UserInterfaceSystem.addPage(page, false, "player" .. GameContent.getClass(0))
    addTitle(page, "carSelectTitle", "S_CAR_SELECT")
    addText(page, "carSelectPlayerText", "", 0.5, 0.86, 20)
    addCurvedBox(page, "carInfoBox", 0.5, 0.3, 2.4, 1.2, {-0.3, 0.3}, {-0.6, 0}, false)
    for class = 0, GameContent.getClassesTotal() - 1 do
        addClassCarousel(page, class)
    end
    addText(page, "carNameText", "", 0.5, 0.34, 28)
    addText(page, "carRatingsText", "", 0.5, 0.27, 20)
    addText(page, "carLockText", "", 0.5, 0.21, 20)

    addText(page, "carSkinTitle", "S_SKIN", 0.92, 0.44, 20)
    for skin = 0, skinCount - 1 do
        UiSprite.createButton("carSkin" .. skin, UiSprite.createParams("menu_skin", 0.92, 0.4 - 0.035 * skin, 0), true,
            "Frontend")
        UiSprite.addRollOver("menu_skin_rollover", 0.92, 0.4 - 0.035 * skin, 0, false)
        UiSprite.addButtonString(tostring(skin + 1), 0.92, 0.4 - 0.035 * skin, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        UserInterfaceSystem.addUiSpriteButton(page, UiSprite.setBrightness(isSkinUnlocked(skin) and 1.0 or 0.4))
    end
    UiHighlightGroup.create("carSkins", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    for skin = 0, skinCount - 1 do
        UiHighlightGroup.addButtonToGroup("carSkin" .. skin)
    end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
    addText(page, "carSelectTip", "S_CAR_SELECT_TIP", 0.5, 0.1, 20)
    addTutorialPage()
    createMultiCarSelectionPage()
end

-- The local multiplayer car selection "MULTI_CAR_SELECT", opened by START on a multiplayer
-- playlist's grid (the menus' controls call joinPlayer1 and displayMultiplayerCarSelect): the lead
-- player is player 1; "Add a player" joins the player of the next pad (four at most), "Choose the
-- cars" sets the race up for the players that joined and lets each in turn choose a car of the
-- race's class with his own pad (the menus' controls let only the choosing player's pad move),
-- after the last player the race starts (or first the tutorial of its mode). Each player's line
-- shows whether he joined and the car he chose.
local multiPage = "MULTI_CAR_SELECT"
local maxLocalPlayers = 4
local multiClass = 0
local multiChoosing = 0
local multiCars = {}

local function multiCarGroup(class)
    return "multiCars" .. GameContent.getClass(class)
end

local function showMultiPlayers()
    local joined = UiControlManager.getNumActivePlayers()
    for player = 1, maxLocalPlayers do
        UserInterfaceSystem.updateFontText("multiPlayerCar" .. player,
            multiCars[player] or (player <= joined and "S_JOINED" or ""))
    end
end

function joinPlayer1()
    multiCars = {}
    showMultiPlayers()
end

function displayMultiplayerCarSelect()
    multiClass = Playlist.getRaceClassIndex(0)
    for class = 0, GameContent.getClassesTotal() - 1 do
        UserInterfaceSystem.renderItem(multiPage, multiCarGroup(class), false)
    end
    UserInterfaceSystem.setPageGroupId(multiPage, 0, "multiJoin")
    selectEntry(0)
    UserInterfaceSystem.updateFontText("multiCarSelectPlayerText", "")
end

function onMultiAddPlayer()
    for controller = 0, maxLocalPlayers - 1 do
        if not UiControlManager.getPlayerActive(controller) then
            UiControlManager.setPlayerActive(controller, true)
            break
        end
    end
    showMultiPlayers()
end

-- The race set up for the players that joined, as free play's START does, then the first player's
-- choice.
function onMultiChooseCars()
    Playlist.finalizeSetup()
    for race = 0, Playlist.getPlaylistSize() - 1 do
        Playlist.setTimeLimit(race, freePlaySecondsPerLap * Playlist.getMaxLaps(race))
    end
    local group = multiCarGroup(multiClass)
    UserInterfaceSystem.renderItem(multiPage, group, true)
    UserInterfaceSystem.setPageGroupId(multiPage, 0, group)
    selectEntry(0)
    multiChoosing = 1
    UiControlManager.firstPageCarSelect()
end

function onMultiCarChosen(position)
    local car = carsOfClass(multiClass)[position + 1]
    UiControlManager.setPlayerCar(GameContent.getCar(car))
    UiControlManager.setPlayerSkin(0)
    multiCars[multiChoosing] = GameContent.getCarName(car)
    multiChoosing = multiChoosing + 1
    showMultiPlayers()
    UiControlManager.nextPageCarSelect()
end

-- A class's cars in a list, its locked cars not selectable.
local function addMultiCarList(page, class)
    local group = multiCarGroup(class)
    local cars = carsOfClass(class)
    local function rowY(position)
        return 0.56 - 0.06 * (position - 1)
    end
    for position, car in ipairs(cars) do
        addChoiceButton(page, group .. "Car" .. position, GameContent.getCarName(car), 0.5, rowY(position),
            "onMultiCarChosen", position - 1)
    end
    UiHighlightScrollGroup.create(group, UiHighlightScrollGroup.getGroupType("VERTICAL"), "Frontend")
    for position = 1, #cars do
        UiHighlightScrollGroup.addSelectableButtonToGroup(group .. "Car" .. position, isCarUnlocked(class, position - 1))
    end
    for position = 1, #cars do
        UiHighlightScrollGroup.addSlot(0.5, rowY(position), 0, true)
    end
    UiHighlightScrollGroup.setLooping(false)
    UserInterfaceSystem.addUiHighlightScrollGroup(page, UiHighlightScrollGroup.initialise())
end

function createMultiCarSelectionPage()
    local page = multiPage
    UserInterfaceSystem.addPage(page, false, "multiJoin")
    addTitle(page, "multiCarSelectTitle", "S_CAR_SELECT")
    addText(page, "multiCarSelectPlayerText", "", 0.5, 0.86, 20)
    for player = 1, maxLocalPlayers do
        local y = 0.8 - 0.05 * (player - 1)
        addText(page, "multiPlayerName" .. player, "S_PLAYER_" .. player, 0.3, y, 20, "LEFT")
        addText(page, "multiPlayerCar" .. player, "", 0.6, y, 20, "LEFT")
    end
    addButtonColumn(page, "multiJoin", {
        {"multiAddPlayerButton", "S_ADD_PLAYER", "onMultiAddPlayer"},
        {"multiChooseCarsButton", "S_CHOOSE_CARS", "onMultiChooseCars"},
    }, false, 0.22, 0.1)
    for class = 0, GameContent.getClassesTotal() - 1 do
        addMultiCarList(page, class)
    end
    addText(page, "multiCarSelectTip", "S_MULTI_CAR_SELECT_TIP", 0.5, 0.04, 20)
end
