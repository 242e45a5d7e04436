-- The track selection "TRACK_SELECT" of the free-play set-up: the race's track as a button that
-- starts the race, and the race's mode. TRIANGLE switches the mode between a standard race and a
-- time trial (the menus' controls do, on the playlist), so the menus' update shows the
-- playlist's mode each frame the page is shown.
function createTrackSelectionPage()
    UserInterfaceSystem.addPage("TRACK_SELECT", false, "trackSelect")
    UiSprite.createButton("trackButton", UiSprite.createParams("menu_button", 0.5, 0.55, 0), true, "Frontend")
    UiSprite.addRollOver("menu_rollover", 0.5, 0.55, 0, false)
    UiSprite.addButtonString(GameContent.getTrackName(0), 0.5, 0.55, 0, "CENTER")
    UiSprite.addButtonFont("DejaVuSans", 20)
    UiSprite.addButtonTickerStringId("S_TRACK_SELECT_TIP", 0, 0, 0, "LEFT")
    UserInterfaceSystem.addUiSpriteButton("TRACK_SELECT", UiSprite.addFunctionToButton("startRace", ""))
    UiHighlightGroup.create("trackSelect", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    UiHighlightGroup.addButtonToGroup("trackButton")
    UserInterfaceSystem.addUiHighlightGroup("TRACK_SELECT", UiHighlightGroup.initialise())

    UiSprite.createSprite("raceModeText", UiSprite.createParams("", 0.5, 0.4, 0), true)
    UiSprite.addSpriteStringId("S_STANDARD", 0.5, 0.4, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("TRACK_SELECT", UiSprite.addSpriteFont("DejaVuSans", 20))
end

function showRaceMode()
    if not UserInterfaceSystem.checkCurrentPageId("TRACK_SELECT") then
        return
    end
    UserInterfaceSystem.updateSpriteText("raceModeText", Playlist.getRaceMode(0))
end
