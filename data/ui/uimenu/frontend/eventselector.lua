-- The page "EVENTSELECTOR_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createEventSelectorPages.
function createEventSelectorPages()
    UserInterfaceSystem.addPage("EVENTSELECTOR_PAGE", false, "DEFAULT")
end
