-- The free-play set-up "FREEPLAY_SETUP": one single-player standard race of the first car class
-- on track01, of one lap within 90 seconds. Further local players join here with their
-- controllers; START (the menus' controls call freePlayStartPressed) gives the player the
-- class's first car and starts the race.
function startOneLapRace()
    Playlist.setGameType("SINGLE")
    Playlist.createSingleRace()
    Playlist.setTrackName(0, "track01", 0)
    Playlist.setMaxLaps(0, 1)
    Playlist.setTimeLimit(0, 90)
    PlayerSettings.initialise()
    UiControlManager.changeToState("GameState")
end

function freePlayStartPressed()
    startOneLapRace()
end

function createFreePlaySetupPage()
    UserInterfaceSystem.addPage("FREEPLAY_SETUP", false, "DEFAULT")
    UiSprite.createSprite("freePlayTitle", UiSprite.createParams("", 0.5, 0.6, 0), true)
    UiSprite.addSpriteStringId("S_FREE_PLAY_TIP", 0.5, 0.6, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("FREEPLAY_SETUP", UiSprite.addSpriteFont("DejaVuSans", 20))
end
