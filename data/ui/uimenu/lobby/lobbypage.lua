-- The lobby's page "LOBBY_PAGE"; the lobby's runner calls createLobbyPage. A tells the others
-- whether this machine's player is ready, each press the other way; the page's "Ready" button
-- (pressed with the triangle) makes the player ready however often it is pressed. Once nobody is
-- busy the host's A starts the race. Above the button the session's players stand one a line,
-- each with whether he is ready, refreshed every frame.
local lobbyLines = 4

function onLobbyReady()
    UiControlManager.setPlayerOnlineBusyStatus("READY")
end

function refreshLobbyPlayers()
    if not UserInterfaceSystem.checkCurrentPageId("LOBBY_PAGE") then
        return
    end
    local players = GameSession.getChosenSessionPlayerNum()
    for line = 1, lobbyLines do
        local text = ""
        if line <= players then
            local ready = GameSession.getChosenSessionPlayerStatus(line - 1) == 2
            text = GameSession.getChosenSessionPlayerName(line - 1) .. "  " .. (ready and "ready" or "busy")
        end
        UserInterfaceSystem.updateSpriteText("lobbyPlayer" .. line, text)
    end
end

-- The menus' per-frame update, then the player lines.
local menusUpdate = update
function update()
    if menusUpdate then
        menusUpdate()
    end
    refreshLobbyPlayers()
end

function createLobbyPage()
    UserInterfaceSystem.addPage("LOBBY_PAGE", false, "lobby")
    addButtonColumn("LOBBY_PAGE", "lobby", {{"readyButton", "S_READY", "onLobbyReady"}}, false, 0.45)

    for line = 1, lobbyLines do
        local y = 0.9 - 0.05 * line
        UiSprite.createSprite("lobbyPlayer" .. line, UiSprite.createParams("", 0.5, y, 0), true)
        UiSprite.addSpriteStringId("", 0.5, y, 0, "CENTER")
        UserInterfaceSystem.addUiSpriteItem("LOBBY_PAGE", UiSprite.addSpriteFont("DejaVuSans", 20))
    end
    UiSprite.createSprite("lobbyTip", UiSprite.createParams("", 0.5, 0.6, 0), true)
    UiSprite.addSpriteStringId("S_LOBBY_TIP", 0.5, 0.6, 0, "CENTER")
    UserInterfaceSystem.addUiSpriteItem("LOBBY_PAGE", UiSprite.addSpriteFont("DejaVuSans", 20))
    UserInterfaceSystem.changeToPage("LOBBY_PAGE")
end
