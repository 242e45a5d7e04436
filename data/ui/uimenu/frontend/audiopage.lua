-- The page "AUDIO_PAGE" of the menus, empty until the menus fill it; the menus' runner calls createAudioPage.
function createAudioPage()
    UserInterfaceSystem.addPage("AUDIO_PAGE", false, "DEFAULT")
end
