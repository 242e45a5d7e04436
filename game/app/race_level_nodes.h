#pragma once
// RaceLevelNodes: the race's side of the level nodes' spawn (the LevelNodeSpawner the race
// installs). The layout comes from the playlist's current race; props become game entities in
// the EntityDatabase, filed under the CRC-32 of the node's name as stored, with the node as their
// engine entity; collision meshes go to the mesh builder the race's physics gives.
//
// A prop body sets itself up from its level node through the set-up registered for its type;
// a type without one keeps the body as made. Main thread only.

#include "game/race/level_node_spawner.h"

#include <cstdint>
#include <functional>

class EntityDatabase;
class GameEntityBody;

class RaceLevelNodes : public LevelNodeSpawner {
public:
    // bytes, size, collision group, collision material.
    using MeshBuilder = std::function<void(const uint8_t*, uint32_t, uint32_t, uint32_t)>;
    // A prop body's set-up from its level node.
    using PropSetUp = void (*)(GameEntityBody& body, cPREntity& node);

    RaceLevelNodes(EntityDatabase& database, MeshBuilder meshes);

    // The playlist's current race; every flag clear but barrels when there is none.
    LayoutFlags RaceLayout() const override;
    // The prop's entity, its type registered first when the database lacks it; nothing for a
    // category without a prop.
    void SpawnProp(cPREntity& node, int32_t category) override;
    void CreateCollisionMesh(const uint8_t* bytes, uint32_t size, uint32_t group, uint32_t material) override;

    // The set-up of the prop bodies of the type id; null removes it.
    static void SetPropSetUp(uint32_t typeId, PropSetUp setUp);

private:
    EntityDatabase& m_database;
    MeshBuilder m_meshes;
};
