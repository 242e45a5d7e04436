-- The free-play set-up "FREEPLAY_SETUP": further local players join here with their controllers;
-- START (the menus' controls call freePlayStartPressed) sets up one single-player standard race
-- of the first car class on the content's first track, of one lap within 90 seconds, and opens
-- the track selection, where the race mode is chosen and the race starts.
function setUpOneLapRace(track)
    Playlist.setGameType("SINGLE")
    Playlist.createSingleRace()
    Playlist.setTrackName(0, track, 0)
    Playlist.setRaceMode(0, "S_STANDARD")
    Playlist.setMaxLaps(0, 1)
    Playlist.setTimeLimit(0, 90)
end

-- Gives the player the race class's first car and starts the playlist's race.
function startRace()
    PlayerSettings.initialise()
    UiControlManager.changeToState("GameState")
end

-- The main menu's quick race: the set-up's race on the sample level, started at once.
function startOneLapRace()
    setUpOneLapRace("track01")
    startRace()
end

function freePlayStartPressed()
    setUpOneLapRace(GameContent.getTrack(0))
    UserInterfaceSystem.changeToPage("TRACK_SELECT")
end

function createFreePlaySetupPage()
    UserInterfaceSystem.addPage("FREEPLAY_SETUP", false, "DEFAULT")
    UiSprite.createSprite("freePlayTitle", UiSprite.createParams("", 0.5, 0.6, 0), true)
    UiSprite.addSpriteStringId("S_FREE_PLAY_TIP", 0.5, 0.6, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("FREEPLAY_SETUP", UiSprite.addSpriteFont("DejaVuSans", 20))
end
