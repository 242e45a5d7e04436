-- The lobby's page "LOBBY_PAGE"; the lobby's runner calls createLobbyPage. A tells the others
-- whether this machine's player is ready, each press the other way; the page's "Ready" button
-- (pressed with the triangle) makes the player ready however often it is pressed. Once nobody is
-- busy the host's A starts the race.
function onLobbyReady()
    UiControlManager.setPlayerOnlineBusyStatus("READY")
end

function createLobbyPage()
    UserInterfaceSystem.addPage("LOBBY_PAGE", false, "lobby")
    UiSprite.createButton("readyButton", UiSprite.createParams("menu_button", 0.5, 0.45, 0), true, "Frontend")
    UiSprite.addRollOver("menu_rollover", 0.5, 0.45, 0, false)
    UiSprite.addButtonStringId("S_READY", 0.5, 0.45, 0, "CENTER")
    UiSprite.addButtonFont("DejaVuSans", 20)
    UserInterfaceSystem.addUiSpriteButton("LOBBY_PAGE", UiSprite.addFunctionToButton("onLobbyReady", ""))
    UiHighlightGroup.create("lobby", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    UiHighlightGroup.addButtonToGroup("readyButton")
    UserInterfaceSystem.addUiHighlightGroup("LOBBY_PAGE", UiHighlightGroup.initialise())

    UiSprite.createSprite("lobbyTip", UiSprite.createParams("", 0.5, 0.6, 0), true)
    UiSprite.addSpriteStringId("S_LOBBY_TIP", 0.5, 0.6, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("LOBBY_PAGE", UiSprite.addSpriteFont("DejaVuSans", 20))
    UserInterfaceSystem.changeToPage("LOBBY_PAGE")
end
