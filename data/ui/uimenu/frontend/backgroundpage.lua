-- The menus' backdrop: a page that stays visible under every menu page.
function createBackgroundPage()
    UserInterfaceSystem.addPage("BACKGROUND_PAGE", true, "DEFAULT")
    UserInterfaceSystem.addUiSpriteItem("BACKGROUND_PAGE",
        UiSprite.createSprite("menuBackdrop", UiSprite.createParams("menu_backdrop", 0.5, 0.5, 0), true))
end
