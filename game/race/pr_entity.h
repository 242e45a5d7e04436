#pragma once
// cPREntity: the run-time entity class of the race's level nodes, made from cPREntityBase
// templates. Its class record carries the 33 game events as its named message codes
// (game_events.h), which is how editors, message-type properties and scripts find an event by its
// display name.
//
// When the race starts running, a node decides from its name, its template's category and the
// race settings whether it belongs to this race's layout (level_layout.h). An accepted node
// spawns the prop of its category and the static collision mesh of its template's PhysicsBin
// through the installed LevelNodeSpawner; a rejected one hides its scene node and makes nothing.
// Without an installed spawner (no race) a node spawns and hides nothing.

#include "engine/world/entity/entity.h"

#include <cstdint>

class cPREntityBase;
class LevelNodeSpawner;

// Scene-node flag of terrain level nodes.
inline constexpr uint32_t kLevelNodeTerrainFlag = 0x200000;

class cPREntity : public cEntity {
    BRISOLT_CLASS(cPREntity, cEntity);

public:
    static void DeclareProperties(cClassRecord& record);

    // The entity's Init; a terrain node (category 12) with a scene node marks it.
    void Init() override;
    void OnGameStart() override;
    // The entity's StartRunning, the spawn, then the scene node hidden when every hide bit is set.
    // A node spawns once until it stops running: a second start while it runs (the race starts
    // the world again once its cars exist) would make a second prop of the same id, a second
    // actor and a second collision mesh.
    void StartRunning() override;
    void StopRunning() override;

    // The template when it is a cPREntityBase, else null.
    cPREntityBase* GetPREntityBase() const;

private:
    void Spawn();
    void CreateStaticCollision(const cPREntityBase& base, LevelNodeSpawner& spawner);
    void HideSceneNode();

    bool m_spawned = false;   // since the last StartRunning that spawned, not stopped since
};
