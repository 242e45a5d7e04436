#pragma once
// CameraManager: the game system of the race cameras of all local players. So far its least
// form: the race cameras fill it.

#include "game/app/game_system_base.h"

class CameraManager : public SingleGameSystem<CameraManager> {
public:
    static constexpr const char* kName = "CameraManager";
};
