#include "game/states/lobby_state.h"

#include "game/states/state_frame_time.h"
#include "game/states/state_pages.h"

void LobbyState::Enter(uint32_t)
{
    PopTaskList();
    StatePages* pages = GetStatePages();
    if (pages == nullptr) {
        PushTaskList();
        return;
    }
    PushRunner(pages->MakeLobbyPageRunner(*this));
    pages->EnterLobby();
}

void LobbyState::Update()
{
    if (m_countdown > 0.0f) {
        const float dt = StateFrameTime();
        if (m_countdown <= dt) {
            m_countdown = 0.0f;
            if (StatePages* pages = GetStatePages())
                pages->SignalPlayersReadyAsHost();
        } else {
            m_countdown -= dt;
        }
    }
    StateBase::Update();
}

void LobbyState::Exit(uint32_t)
{
    // A countdown still running belongs to the lobby left: one entered again (the game session
    // started again under a new owner after the host left) starts no race until its own host
    // starts the countdown.
    m_countdown = 0.0f;
    ClearTaskLists();
}

void LobbyState::StartCountdown()
{
    if (m_countdown == 0.0f)
        m_countdown = kCountdownSeconds;
}
