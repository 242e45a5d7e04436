-- The AI-mode popup "AIMODE_POPUP_PAGE" of the free-play set-up: no computer drivers (a lone
-- player then races a time trial), or their level from easy to hard.
function openAIModePopup()
    openPopup("AIMODE_POPUP_PAGE")
    selectEntry(Playlist.getAILevel())
end

function onAIModeChosen(index)
    Playlist.setAILevel(index)
    closePopup()
    showFreePlayChoices()
end

function createAIModePopupPage()
    local entries = {}
    for level = 0, #aiLevelTexts do
        entries[level + 1] = {"aiMode" .. level, aiLevelTexts[level]}
    end
    addListPopup("AIMODE_POPUP_PAGE", "S_AI_DRIVERS", entries, "onAIModeChosen")
end
