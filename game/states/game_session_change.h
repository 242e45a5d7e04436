#pragma once
// The "GAME_SESSION_CHANGE_MESSAGE" game messages: the game session manager posts one when a
// session is ready to race (code 0) or ends (codes 3 and 4); the menus, the lobby and the race
// drain them (game_message.h). Main thread only.

#include "game/states/game_message.h"

#include <cstdint>

class GameSessionChangeMessage : public GameMessage {
public:
    static constexpr int32_t kReady = 0;
    static constexpr int32_t kLost = 3;
    static constexpr int32_t kEnded = 4;

    explicit GameSessionChangeMessage(int32_t code) : code(code) {}

    int32_t code;
};

// Created empty on first use, kept for the run.
PendingList<GameSessionChangeMessage>& GetGameSessionChangeMessageQueue();
