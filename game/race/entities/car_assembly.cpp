/*
 * Builds a car body from its car record and puts it on the starting grid. CreateCarBody runs
 * first: it finds the car's four records and four wheel entities, makes the entity's component
 * stores and components, binds them, and keeps raw pointers to the spatial, vehicle and race-AI
 * records in the body. SpawnCar then uses those pointers to write the grid position, build the
 * physics actor and derive the brake speeds. The remaining functions are small lookups into the
 * body and its game entity.
 */
#include "game/race/entities/car_assembly.h"

#include "engine/core/math/aabox.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "game/app/component_data_cache.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/app/id_text.h"
#include "game/app/race_physics.h"
#include "game/app/record_fields.h"
#include "game/app/track_management_system.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_damage.h"
#include "game/race/entities/component_binding.h"
#include "game/race/entities/vehicle_management_system.h"
#include "game/session/player.h"
#include "game/ui/base/game_math.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/base/string_ids.h"

#include <algorithm>
#include <cmath>

namespace {


// A chassis without a model (the sample cars carry no art) is built with the lightning car's box.
constexpr float kBoxWithoutModel[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

// The component stores of a car, with their room.
constexpr std::pair<uint32_t, std::size_t> kCarStores[] = {
    {kSpatialComponentDataId, 1}, {kGraphicModelComponentDataId, 4}, {kVehicleComponentDataId, 1}, {kRaceAiComponentDataId, 1}, {kAiSettingsDataId, 1},
};

// Looks the key up in the system's data cache of the type, and gives null when the system, the
// cache or the key is missing.
uint8_t* FindRecord(ComponentSystemBase* system, uint32_t typeId, uint32_t key)
{
    if (system == nullptr)
        return nullptr;
    const auto cache = system->ComponentDataCaches().find(typeId);
    if (cache == system->ComponentDataCaches().end())
        return nullptr;
    const DataIndexEntry* entry = cache->second->Records().Find(key);
    return entry != nullptr ? entry->record : nullptr;
}

// The model node's local box, or the box of a chassis without a model.
void CarBox(const CarBody& car, float box[6])
{
    const cEntity* engine = car.EngineEntity();
    const c3DNode* node = engine != nullptr ? engine->GetModelNode() : nullptr;
    // A node whose min.x is k3DNoBox is treated like a missing node, so the chassis falls back to
    // the fixed box.
    if (node != nullptr && node->LocalAABBox().min.x != k3DNoBox) {
        const aabox& local = node->LocalAABBox();
        // The order is min x, y, z and then max x, y, z, the same layout as kBoxWithoutModel.
        const float corners[6] = {local.min.x, local.min.y, local.min.z, local.max.x, local.max.y, local.max.z};
        std::copy(std::begin(corners), std::end(corners), box);
        return;
    }
    std::copy(std::begin(kBoxWithoutModel), std::end(kBoxWithoutModel), box);
}

}  // namespace

bool CreateCarBody(CarBody& car, const uint8_t* carRecord, VehicleManagementSystem& vehicles)
{
    // The spatial system may be absent; FindRecord then gives null, and the check below fails the
    // creation.
    const auto spatialSystem = GetGameSystem(kSpatialComponentSystemId);
    ComponentDatabase* components = ComponentDatabase::Instance();
    EntityDatabase* entities = EntityDatabase::Instance();
    if (components == nullptr || entities == nullptr)
        return false;

    const uint32_t spatialKey = ReadRecordU32(carRecord + 24);
    // The vehicle key serves twice: once for the raw record bytes and once for the typed
    // VehicleComponentData the vehicle system keeps.
    const uint32_t vehicleKey = ReadRecordU32(carRecord + 64);
    const uint32_t raceAiKey = ReadRecordU32(carRecord + 72);
    const uint32_t aiSettingsKey = ReadRecordU32(carRecord + 80);
    uint8_t* spatial = FindRecord(spatialSystem.get(), kSpatialComponentDataId, spatialKey);
    uint8_t* vehicleBytes = FindRecord(&vehicles, kVehicleComponentDataId, vehicleKey);
    uint8_t* raceAi = FindRecord(&vehicles, kRaceAiComponentDataId, raceAiKey);
    uint8_t* aiSettings = FindRecord(&vehicles, kAiSettingsDataId, aiSettingsKey);
    VehicleComponentData* vehicle = vehicles.FindVehicle(vehicleKey);
    std::shared_ptr<GameEntity> wheels[CarBody::kWheelCount];
    // Wheel i's key sits at byte 8 + 4i, so wheel 2 is read from byte 16.
    for (int i = 0; i < CarBody::kWheelCount; ++i)
        wheels[i] = FindEntityOfType(kWheelEntityTypeId, *entities, ReadRecordU32(carRecord + 8 + 4 * i));
    // Every lookup happens before anything is changed, so a false return leaves the entity and
    // both databases untouched.
    if (spatial == nullptr || vehicleBytes == nullptr || raceAi == nullptr || aiSettings == nullptr || vehicle == nullptr ||
        std::any_of(std::begin(wheels), std::end(wheels), [](const auto& wheel) { return wheel == nullptr; }))
        return false;

    GameEntity& entity = car.Entity();
    // The stores are made before the binding below, so each bound component also lands in the
    // entity's own store of its type.
    for (const auto& [type, room] : kCarStores)
        entity.SetComponent(type, std::make_shared<ComponentStore>(room));
    // Entry 0 is the car and entries 1 to 4 are the wheels in record order; WheelId indexes this
    // layout.
    car.memberIds = {car.Id()};
    for (const auto& wheel : wheels)
        car.memberIds.push_back(wheel->GetId());

    const struct {
        uint8_t* record;
        const char* infix;
        uint32_t key;
        uint32_t type;
    } parts[] = {
        {spatial, "_SpatialComponent_", spatialKey, kSpatialComponentDataId},
        {vehicleBytes, "_VehicleComponent_", vehicleKey, kVehicleComponentDataId},
        {raceAi, "_RaceAiComponent_", raceAiKey, kRaceAiComponentDataId},
        {aiSettings, "_AiSettings_", aiSettingsKey, kAiSettingsDataId},
    };
    // made[i] pairs with parts[i] in the binding loop below.
    std::shared_ptr<Component> made[4];
    for (int i = 0; i < 4; ++i)
        made[i] = components->CreateComponent(parts[i].record, ComponentKey(car.Id(), parts[i].infix, parts[i].key),
                                              parts[i].type);
    for (int i = 0; i < 4; ++i)
        BindComponent(entity, made[i], parts[i].type);
    // The links put the wheels under the car in the entity database.
    for (const auto& wheel : wheels)
        entities->AddLink(car.Id(), wheel->GetId());

    // SpawnCar refuses a body whose spatial or vehicle pointer is still null, so only a body
    // created here can be spawned.
    car.spatialRecord = spatial;
    car.vehicleRecord = vehicle;
    car.raceAiRecord = raceAi;
    return true;
}

bool SpawnCar(CarBody& car, const std::shared_ptr<Player>& player)
{
    // Without a player record there is no grid slot or car name, so the function returns false
    // before the body is changed.
    const std::shared_ptr<PlayerRecord> record = GetPlayerRecord(player.get());
    if (record == nullptr || car.spatialRecord == nullptr || car.vehicleRecord == nullptr)
        return false;
    car.player = player;
    // Without the vehicle system no mount points are read, and the car still spawns.
    if (const auto vehicles = GetGameSystemAs<VehicleManagementSystem>(StringHash(VehicleManagementSystem::kName)))
        vehicles->ReadCarHelpers(record->carName, car);

    float3 position{};
    float heading = 0.0f;
    // Without a track system the car stays at the origin with heading 0.
    if (const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName)))
        track->GetGridPlacement(record->gridSlot, position, &heading);
    // Only the position part of the spatial record is written; its rotation rows are left as they
    // were loaded.
    WriteRecordF32(car.spatialRecord, position.x);
    WriteRecordF32(car.spatialRecord + 4, position.y);
    WriteRecordF32(car.spatialRecord + 8, position.z);

    float box[6];
    CarBox(car, box);
    Rotation3 rotation;
    // Of the three angles, only the heading is non-zero.
    RotationFromAngles(rotation, 0.0f, heading, 0.0f);
    if (const auto physics = RacePhysics::Find())
        physics->CreateCarActor(car.memberIds, MatrixFromRotationTranslation(position, rotation), *car.vehicleRecord, box);
    // Level 0 shows the "_nodam" meshes and hides the damaged ones.
    SetDamageMeshes(car, 0);
    // The record stores the speed squared: 400 gives 20. The second speed scales that by the root
    // of its factor, so a factor of 0.25 gives 0.5 × 20 = 10.
    car.highSpeedBrakeSpeed = std::sqrt(car.vehicleRecord->highSpeedBrakeSpeedSquared);
    car.secondSpeed = std::sqrt(car.vehicleRecord->secondSpeedFactor) * car.highSpeedBrakeSpeed;
    return true;
}

// operator[] creates the mount point when the key is new, so any key can be set.
void SetMountPoint(const float3& position, CarBody& car, int32_t key)
{
    MountPoint& mount = car.mountPoints[key];
    mount.offset = kMat4x4Identity;
    // The translation goes into the last column of rows 0 to 2.
    mount.offset.m[0][3] = position.x;
    mount.offset.m[1][3] = position.y;
    mount.offset.m[2][3] = position.z;
    // Each call installs a new identity matrix, so anyone still holding the old transform keeps a
    // separate matrix.
    mount.transform = std::make_shared<mat4x4>(kMat4x4Identity);
    mount.changed = true;
}

cEntity* GetWheelEntity(const CarBody& car, int32_t index)
{
    const GameEntity::Children& children = car.Entity().GetChildren();
    if (children.empty())
        return nullptr;
    // A negative index clamps to 0 and a large one to the last child: with four children, -1 gives
    // child 0 and 7 gives child 3. The children are the entity's own and are not taken from
    // memberIds.
    return children[std::min<size_t>(size_t(std::max(index, 0)), children.size() - 1)]->EngineEntity();
}

std::string GetPlayerCarName(const CarBody& car)
{
    const std::shared_ptr<PlayerRecord> record = GetPlayerRecord(car.player.get());
    return record != nullptr ? record->carName : std::string();
}

ComponentStore* GetCarComponentStore(const CarBody& car, uint32_t dataTypeId)
{
    return car.Entity().GetComponent(dataTypeId);
}

std::shared_ptr<GameEntity> FindEntityOfType(uint32_t typeId, const EntityDatabase& database, uint32_t id)
{
    return database.FindEntity(typeId, id);
}
