-- The championship's computer-driver popup "CHAMP_AIMODE_POPUP_PAGE", opened by TRIANGLE on the
-- championship page (the menus' controls call showChampionshipAISetup): the drivers' level from
-- easy to hard for the event's races (a championship always races against them).
function showChampionshipAISetup()
    openPopup("CHAMP_AIMODE_POPUP_PAGE")
    selectEntry(math.max(Playlist.getAILevel() - 1, 0))
end

function onChampAIModeChosen(index)
    Playlist.setAILevel(index + 1)
    closePopup()
    showChampionshipAILevel()
end

function createChampAIModePopupPage()
    local entries = {}
    for level = 1, #aiLevelTexts do
        entries[level] = {"champAiMode" .. level, aiLevelTexts[level]}
    end
    addListPopup("CHAMP_AIMODE_POPUP_PAGE", "S_AI_DRIVERS", entries, "onChampAIModeChosen")
end
