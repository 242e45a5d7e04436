-- The menus open on the main menu.
function setupFrontend()
    UserInterfaceSystem.changeToPage("MAIN_MENU_PAGE")
end
