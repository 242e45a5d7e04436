-- The lobby's page "LOBBY_BACKGROUND_PAGE"; the lobby's runner calls createBackgroundPage.
function createBackgroundPage()
    UserInterfaceSystem.addPage("LOBBY_BACKGROUND_PAGE", true, "DEFAULT")
    UserInterfaceSystem.addUiSpriteItem("LOBBY_BACKGROUND_PAGE",
        UiSprite.createSprite("lobbyBackdrop", UiSprite.createParams("menu_backdrop", 0.5, 0.5, 0), true))
end
