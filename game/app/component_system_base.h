#pragma once
// The base of every race system: the objects a race's game state creates by name, updates from
// its task lists and resets when it is left. They are filed in GameSystem's system map under the
// string ids of their names (game/ui/game_system.h); the key is their only name.

class ComponentSystemBase {
public:
    virtual ~ComponentSystemBase() = default;
    virtual void Update() = 0;
    virtual void Reset() = 0;
};
