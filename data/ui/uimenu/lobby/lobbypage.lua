-- The lobby's page "LOBBY_PAGE"; the lobby's runner calls createLobbyPage. A tells the others
-- whether this machine's player is ready, each press the other way; the page's "Ready" button
-- (pressed with the triangle) makes the player ready however often it is pressed. Once nobody is
-- busy the host's A starts the race.
function onLobbyReady()
    UiControlManager.setPlayerOnlineBusyStatus("READY")
end

function createLobbyPage()
    UserInterfaceSystem.addPage("LOBBY_PAGE", false, "lobby")
    addButtonColumn("LOBBY_PAGE", "lobby", {{"readyButton", "S_READY", "onLobbyReady"}}, false, 0.45)

    UiSprite.createSprite("lobbyTip", UiSprite.createParams("", 0.5, 0.6, 0), true)
    UiSprite.addSpriteStringId("S_LOBBY_TIP", 0.5, 0.6, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("LOBBY_PAGE", UiSprite.addSpriteFont("DejaVuSans", 20))
    UserInterfaceSystem.changeToPage("LOBBY_PAGE")
end
