-- The lobby's page "LOBBY_PAGE"; the lobby's runner calls createLobbyPage.
function createLobbyPage()
    UserInterfaceSystem.addPage("LOBBY_PAGE", false, "DEFAULT")
    UserInterfaceSystem.changeToPage("LOBBY_PAGE")
end
