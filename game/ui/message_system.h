#pragma once
// MessageSystem: the game system of the game messages. The base only: the message queues are
// separate per-type objects (game/states/game_message.h).

#include "game/app/game_system_base.h"

class MessageSystem : public SingleGameSystem<MessageSystem> {
public:
    static constexpr const char* kName = "MessageSystem";
};
