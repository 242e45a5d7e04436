-- The race-mode popup "RACEMODE_POPUP_PAGE" of the free-play set-up: standard race, elimination,
-- time trial or hot spot for the playlist's race (which also sets how many cars race).
raceModeTitles = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT"}

function openRaceModePopup()
    openPopup("RACEMODE_POPUP_PAGE")
    local current = Playlist.getRaceMode(0)
    for i, title in ipairs(raceModeTitles) do
        if title == current then
            selectEntry(i - 1)
        end
    end
end

function onRaceModeChosen(index)
    Playlist.setRaceMode(0, raceModeTitles[index + 1])
    closePopup()
    showFreePlayChoices()
end

function createRaceModePopupPage()
    local entries = {}
    for i, title in ipairs(raceModeTitles) do
        entries[i] = {"raceMode" .. i, title}
    end
    addListPopup("RACEMODE_POPUP_PAGE", "S_RACE_MODE", entries, "onRaceModeChosen")
end
