-- The free-play set-up "FREEPLAY_SETUP": the race the player sets up, the playlist's one race.
-- Opening it restores the profile's last free-play set-up; the page shows each choice (race mode,
-- computer drivers, car class, laps) on a button that opens the choice's popup or page, and
-- "Race info" shows the whole race. Further local players join here with their controllers.
-- START (the menus' controls call freePlayStartPressed) stores the set-up in the profile and opens
-- the track selection, from which the track's layout and the car lead to the race.
function setUpOneLapRace(track)
    Playlist.setGameType("SINGLE")
    Playlist.createSingleRace()
    Playlist.setTrackName(0, track, 0)
    Playlist.setRaceMode(0, "S_STANDARD")
    Playlist.setMaxLaps(0, 1)
    Playlist.setTimeLimit(0, freePlaySecondsPerLap)
end

-- Gives the player the race class's first car and starts the playlist's race.
function startRace()
    PlayerSettings.initialise()
    UiControlManager.changeToState("GameState")
end

-- The main menu's quick race: one lap of the sample level within 90 seconds, started at once.
function startOneLapRace()
    setUpOneLapRace("track01")
    startRace()
end

-- The computer drivers' levels as the AI popups offer them (level 0 races without them).
aiLevelTexts = {[0] = "S_AI_OFF", "S_AI_EASY", "S_AI_MEDIUM", "S_AI_HARD"}

-- The set-up's choices, shown on its buttons.
function showFreePlayChoices()
    UserInterfaceSystem.updateButtonText("fpRaceModeButton", Playlist.getRaceMode(0))
    UserInterfaceSystem.updateButtonText("fpAiButton", aiLevelTexts[Playlist.getAILevel()] or "S_AI_MEDIUM")
    UserInterfaceSystem.updateButtonText("fpClassButton", GameContent.getClassName(Playlist.getRaceClassIndex(0)))
    UserInterfaceSystem.updateButtonText("fpLapsButton", Playlist.getMaxLaps(0) .. " x")
end

-- A fresh playlist of one race (the default difficulty) with the stored choices.
function openFreePlaySetup()
    Playlist.clearPlaylist()
    Playlist.setGameType("SINGLE")
    Playlist.createSingleRace()
    Playlist.restoreSetup()
    UserInterfaceSystem.changeToPage("FREEPLAY_SETUP")
    showFreePlayChoices()
end

function onFreePlayChoice(index)
    local opens = {"RACEMODE_POPUP_PAGE", "AIMODE_POPUP_PAGE", "CLASS_PAGE", "LAP_POPUP_PAGE", "RACEINFO_POPUP_PAGE"}
    local target = opens[index + 1]
    if target == "CLASS_PAGE" then
        openClassPage()
    elseif target == "RACEINFO_POPUP_PAGE" then
        activateRaceInfoPopupPage()
    elseif target == "RACEMODE_POPUP_PAGE" then
        openRaceModePopup()
    elseif target == "AIMODE_POPUP_PAGE" then
        openAIModePopup()
    else
        openLapPopup()
    end
end

-- A free-play race ends at the latest this long per lap after its start, as the quick race does.
freePlaySecondsPerLap = 90

-- START: the set-up goes into the profile, the computer drivers are picked for the players that
-- joined (without them a lone player races a time trial) and the track selection opens.
function freePlayStartPressed()
    Playlist.storeSetup()
    Playlist.setTimeLimit(0, freePlaySecondsPerLap * Playlist.getMaxLaps(0))
    local mode = Playlist.getRaceMode(0)
    Playlist.finalizeSetup()
    if Playlist.getAILevel() ~= 0 then
        Playlist.setRaceMode(0, mode)
    end
    UserInterfaceSystem.changeToPage("TRACK_SELECT")
    showTrackLocks()
    showSelectedTrack(Playlist.getTrackIndex(0))
end

function createFreePlaySetupPage()
    local page = "FREEPLAY_SETUP"
    UserInterfaceSystem.addPage(page, false, "freePlaySetup")
    addTitle(page, "freePlayTitle", "S_FREE_PLAY")
    addBox(page, "freePlayBox", 0.5, 0.5, 2.4, 3.8)
    local labels = {"S_RACE_MODE", "S_AI_DRIVERS", "S_CAR_CLASS", "S_LAPS", "S_RACE_INFO"}
    local buttons = {"fpRaceModeButton", "fpAiButton", "fpClassButton", "fpLapsButton", "fpRaceInfoButton"}
    for i, label in ipairs(labels) do
        local y = 0.72 - 0.1 * (i - 1)
        addText(page, buttons[i] .. "Label", label, 0.3, y, 20, "LEFT")
        addChoiceButton(page, buttons[i], i == 5 and "S_SHOW" or "", 0.62, y, "onFreePlayChoice", i - 1)
    end
    UiHighlightGroup.create("freePlaySetup", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
    for _, name in ipairs(buttons) do
        UiHighlightGroup.addButtonToGroup(name)
    end
    UserInterfaceSystem.addUiHighlightGroup(page, UiHighlightGroup.initialise())

    UiSprite.createSprite("freePlayStartPrompt", UiSprite.createParams("", 0.5, 0.16, 0), true)
    UiSprite.addSpriteStringId("S_FREE_PLAY_TIP", 0.5, 0.16, 0, "CENTER")
    UiSprite.addSpriteFont("DejaVuSans", 20)
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteBehaviour("FLASHING", 0, 0, 0, 0.8))
end
