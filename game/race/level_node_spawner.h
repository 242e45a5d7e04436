#pragma once
// LevelNodeSpawner: what a level node (cPREntity) needs of the race when the race starts running:
// the current race's layout settings, the prop of its category and its static collision mesh.
// The race installs one for its duration; without one, level nodes spawn and hide nothing. Main thread only.

#include "game/race/level_layout.h"

#include <cstdint>

class cPREntity;

class LevelNodeSpawner {
public:
    virtual ~LevelNodeSpawner() = default;

    // The settings of the race being run.
    virtual LayoutFlags RaceLayout() const = 0;
    // The game entity of the prop of an accepted node of a prop category: an exploding, oil or
    // water barrel, a cone or a loose tyre.
    virtual void SpawnProp(cPREntity& node, int32_t category) = 0;
    // A static collision-mesh actor from the cooked bytes, with its collision group (0 for the
    // default group) and collision material.
    virtual void CreateCollisionMesh(const uint8_t* bytes, uint32_t size, uint32_t group, uint32_t material) = 0;

    // The installed spawner, null when none; Install(nullptr) removes it.
    static LevelNodeSpawner* Installed();
    static void Install(LevelNodeSpawner* spawner);
};
