#pragma once
// LoadingQueue: the game system of the queued loading work: a pooled list of 64 slots, empty.
// So far nothing queues work in it.

#include "game/app/game_system_base.h"

#include <cstdint>

class LoadingQueue : public SingleGameSystem<LoadingQueue> {
public:
    static constexpr const char* kName = "LoadingQueue";
    static constexpr int32_t kSlotCount = 64;
};
