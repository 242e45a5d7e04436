/*
 * Sets up the placement and physics of the barrel, cone and tyre props in a race level.
 * RegisterPropSetUps gives SetUp to RaceLevelNodes for the five prop types, and SetUp passes each
 * prop's body and level node on to SetUpPropFromLevelNode. That function mirrors the node's world
 * matrix into a spatial record stored under a key built from the prop's id, builds the prop's
 * physics actor from the stored record, and binds a spatial component to the prop.
 */
#include "game/race/entities/prop_set_up.h"

#include "engine/core/math/mat4x3.h"
#include "game/app/component_data_cache.h"
#include "game/app/component_database.h"
#include "game/app/id_text.h"
#include "game/app/race_level_nodes.h"
#include "game/app/race_physics.h"
#include "game/app/record_fields.h"
#include "game/app/spatial_record.h"
#include "game/app/track_management_system.h"
#include "game/race/entities/component_binding.h"
#include "game/race/pr_entity.h"
#include "game/race/prop_entity_types.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/base/string_ids.h"

#include <optional>

namespace {


// Only these five types have a physics actor kind, and any other type makes the set-up fail.
std::optional<PropActorKind> ActorKindOf(uint32_t typeId)
{
    switch (typeId) {
    case ExplodingBarrelEntityType::kTypeId: return PropActorKind::kExplodingBarrel;
    case OilBarrelEntityType::kTypeId: return PropActorKind::kOilBarrel;
    case WaterBarrelEntityType::kTypeId: return PropActorKind::kWaterBarrel;
    case ConeEntityType::kTypeId: return PropActorKind::kTrafficCone;
    case TyreEntityType::kTypeId: return PropActorKind::kTyre;
    default: return std::nullopt;
    }
}

// The placement record of a scene matrix: D M D with D = diag(1, 1, -1).
void WriteMirroredPlacement(uint8_t* record, const mat4x3& scene)
{
    // Row 3 keeps the identity's (0, 0, 0, 1).
    mat4x4 physics = kMat4x4Identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            // In the 3×3 part an entry flips sign when exactly one of its row and column is 2; in
            // the translation column only z flips. For example, translation (1, 2, 3) becomes (1,
            // 2, -3), and m[0][2] = 0.5 becomes -0.5 while m[2][2] stays as it is.
            const bool negated = column == 3 ? row == 2 : (row == 2) != (column == 2);
            physics.m[row][column] = negated ? -scene.m[row][column] : scene.m[row][column];
        }
    WriteSpatialRecord(record, physics);
}

void SetUp(GameEntityBody& body, cPREntity& node)
{
    SetUpPropFromLevelNode(body, node);
}

}  // namespace

void RegisterPropSetUps()
{
    for (const uint32_t type : {ExplodingBarrelEntityType::kTypeId, OilBarrelEntityType::kTypeId,
                                WaterBarrelEntityType::kTypeId, ConeEntityType::kTypeId, TyreEntityType::kTypeId})
        RaceLevelNodes::SetPropSetUp(type, &SetUp);
}

bool SetUpPropFromLevelNode(GameEntityBody& body, cPREntity& node)
{
    const std::optional<PropActorKind> kind = ActorKindOf(body.TypeId());
    const auto spatial = GetGameSystem(kSpatialComponentSystemId);
    ComponentDatabase* components = ComponentDatabase::Instance();
    if (!kind || spatial == nullptr || components == nullptr)
        return false;
    const auto cache = spatial->ComponentDataCaches().find(kSpatialComponentDataId);
    if (cache == spatial->ComponentDataCaches().end())
        return false;
    // The database's spatial store is made on first use, so the bind below also lists the
    // component there.
    if (!components->HasStore(kSpatialComponentDataId))
        components->CreateStore(kSpatialComponentDataId);
    const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName));
    // The record belongs to the track, or to 0 when there is no track system.
    const uint32_t owner = track != nullptr ? track->TrackId() : 0;

    // The key comes from the prop's id alone, without a record key.
    const uint32_t key = ComponentKey(body.Id(), "_SpatialComponent_");
    uint8_t placement[kSpatialRecordSize] = {};
    WriteMirroredPlacement(placement, node.GetWorldMatrix());
    ComponentDataStore& records = cache->second->Records();
    // The cache's copy is looked up after adding, so the actor and the component read the stored
    // record rather than the stack buffer that ends with this call.
    const DataIndexEntry* stored = records.AddRecord(placement, owner, key) ? records.Find(key) : nullptr;
    if (stored == nullptr)
        return false;

    // Without physics the prop still gets its record and its component.
    if (const auto physics = RacePhysics::Find())
        physics->CreatePropActor(*kind, body.Id(), SpatialRecordTransform(stored->record));
    const auto component = components->CreateComponent(stored->record, key, kSpatialComponentDataId);
    BindComponent(body.Entity(), component, kSpatialComponentDataId);
    return true;
}
