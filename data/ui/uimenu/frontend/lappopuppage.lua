-- The laps popup "LAP_POPUP_PAGE" of the free-play set-up: 1 to 10 laps, in a list that shows
-- five at a time and scrolls.
maxLapChoice = 10

function openLapPopup()
    openPopup("LAP_POPUP_PAGE")
    selectEntry(math.min(Playlist.getMaxLaps(0), maxLapChoice) - 1)
end

function onLapsChosen(index)
    Playlist.setMaxLaps(0, index + 1)
    closePopup()
    showFreePlayChoices()
end

function createLapPopupPage()
    local entries = {}
    for laps = 1, maxLapChoice do
        entries[laps] = {"laps" .. laps, tostring(laps)}
    end
    addListPopup("LAP_POPUP_PAGE", "S_LAPS", entries, "onLapsChosen", 5)
end
