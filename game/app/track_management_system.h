#pragma once
// TrackManagementSystem: the race system of the track of the race. So far it only has its name and
// the unloading that GameState's exit asks for.

#include "game/app/component_system_base.h"

class TrackManagementSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "TrackManagementSystem";

    void Update() override {}
    void Reset() override {}
    // Releases the race's track; nothing is loaded yet.
    void UnloadTrack() {}
};
