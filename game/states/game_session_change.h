#pragma once
// The "GAME_SESSION_CHANGE_MESSAGE" game messages: the game session manager posts one when a
// session is ready to race (code 0) or ends (codes 3 and 4); the menus, the lobby and the race
// drain them (game_message.h). A session that ended for a cause the player must be told of (its
// host's connection lost, its lobby lost) carries why in words; a leave, or an end that a host
// migration follows, carries nothing. Main thread only.

#include "game/states/game_message.h"

#include <cstdint>
#include <string>
#include <utility>

class GameSessionChangeMessage : public GameMessage {
public:
    static constexpr int32_t kReady = 0;
    static constexpr int32_t kLost = 3;
    static constexpr int32_t kEnded = 4;

    explicit GameSessionChangeMessage(int32_t code, std::string why = {}) : code(code), why(std::move(why)) {}

    int32_t code;
    std::string why;
};

// Created empty on first use, kept for the run.
PendingList<GameSessionChangeMessage>& GetGameSessionChangeMessageQueue();
