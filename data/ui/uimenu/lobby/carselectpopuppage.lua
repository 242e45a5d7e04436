-- The lobby's car-selection popup "CAR_SELECT_POPUP_PAGE": the cars of the race's class, one
-- below the other; A gives this machine's player the selected car, which the session passes on
-- to the other players, and closes the popup, as BACK does. The lobby page opens it with
-- openCarSelectPopup.
local carSelectPopupOpen = false
local popupCars = {}

function openCarSelectPopup()
    carSelectPopupOpen = true
    UserInterfaceSystem.renderPage("CAR_SELECT_POPUP_PAGE", true)
    UserInterfaceSystem.setPopupActive("CAR_SELECT_POPUP_PAGE", true)
end

function closeCarSelectPopup()
    if carSelectPopupOpen then
        carSelectPopupOpen = false
        UserInterfaceSystem.setPopupActive("CAR_SELECT_POPUP_PAGE", false)
        UserInterfaceSystem.renderPage("CAR_SELECT_POPUP_PAGE", false)
    end
end

function onLobbyCarChosen(index)
    PlayerSettings.setPlayerCar(0, GameContent.getCar(popupCars[index + 1]))
    closeCarSelectPopup()
end

function backPageClear()
    closeCarSelectPopup()
end

function backPageClearFinished()
end

function createCarSelectPopupPage()
    local page = "CAR_SELECT_POPUP_PAGE"
    UserInterfaceSystem.addPage(page, false, "lobbyCarSelect")
    UiSprite.createSprite("lobbyCarBox", UiSprite.createParams("menu_panel", 0.5, 0.5, 0), true)
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.setSpriteScale(1.6, 4.0, 1))
    UiFont.create("lobbyCarTitle", true)
    UiFont.addFontStringId("S_CAR_SELECT", 0.5, 0.82, 0, "CENTER")
    UserInterfaceSystem.addUiFontItem(page, UiFont.setFont("DejaVuSans", 28))
    local class = Playlist.getPlaylistSize() > 0 and Playlist.getRaceClassIndex(0) or 0
    local buttons = {}
    for car = 0, GameContent.getCarsTotal() - 1 do
        if GameContent.getCarClassIndex(car) == class then
            popupCars[#popupCars + 1] = car
            buttons[#buttons + 1] = {"lobbyCar" .. #popupCars, GameContent.getCarName(car), "onLobbyCarChosen"}
        end
    end
    for i, button in ipairs(buttons) do
        local y = 0.7 - 0.09 * (i - 1)
        UiSprite.createButton(button[1], UiSprite.createParams("menu_button", 0.5, y, 0), true, "Frontend")
        UiSprite.addRollOver("menu_rollover", 0.5, y, 0, false)
        UiSprite.addButtonString(button[2], 0.5, y, 0, "CENTER")
        UiSprite.addButtonFont("DejaVuSans", 20)
        UiSprite.addButtonHighlighter("PULSE", 0.04, 0.04, 0, 0.6, false)
        UserInterfaceSystem.addUiSpriteButton(page, UiSprite.addFunctionToButtonIndex(button[3], i - 1))
    end
    UiHighlightGroup.create("lobbyCarSelect", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    for _, button in ipairs(buttons) do
        UiHighlightGroup.addButtonToGroup(button[1])
    end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())
end
