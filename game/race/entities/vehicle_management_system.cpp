/*
 * Loads one car's data pack table by table into keyed caches, then rewrites the cross-references
 * inside the car and wheel records before it builds entities. Read turns a table into whole
 * records plus their ids, and RecordKeys turns each id into a record key. ReadComponentData,
 * ReadSpatialComponentData and ReadWheels file those records, and LoadCar swaps the raw ids in the
 * car record for the keys they return. The order matters: the spatial map must exist before the
 * wheels are read, and the wheel keys before the car's wheel slots are patched. The caches,
 * m_vehicles and m_carKeys hold what was filed until Reset.
 */
#include "game/race/entities/vehicle_management_system.h"

#include "engine/core/math/mat4x3.h"
#include "engine/core/resources/application_hooks.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/texture_changer/texture_changer_component.h"
#include "game/app/car_global_parameters.h"
#include "game/app/component_data_cache.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/app/id_text.h"
#include "game/app/record_fields.h"
#include "game/app/spatial_record.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_assembly.h"
#include "game/race/entities/car_bound_component.h"
#include "game/race/entities/wheel_entity_type.h"
#include "game/race/vehicle_record.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/base/string_ids.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kWheelTemplate = "game/bases/lightning_wheel.base";
constexpr const char* kFallbackChassis = "game/bases/car_lightning_chassis.base";

// The helper names of mount points 0 to 6.
constexpr const char* kHelperNames[] = {"light_front_left",   "light_front_right",   "light_rear_left", "light_rear_right",
                                        "light_front_left_1", "light_front_right_1", "engine"};

// Builds the table's path from the car folder and the type name, plus "_T" and the type name's
// string hash as eight hex digits. That suffix is ten characters and a terminator, so it fits the
// 16-byte buffer. For car "lightning" and type "WheelEntityType" the result starts
// "data/Win32/CarPaks/lightning/WheelEntityType_T".
std::string TableBase(const std::string& car, const char* type)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_T%08x", StringHash(type));
    return "data/Win32/CarPaks/" + car + "/" + type + suffix;
}

// The entity template of the resource name (lower case, '/' for '\'); null when none is loaded.
cEntityBase* FindTemplate(std::string name)
{
    // Backslashes become slashes and only ASCII capitals are lowered, so "Game\Bases\X.base" is
    // looked up as "game/bases/x.base". Resources must be filed under that form for the lookup to
    // hit.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    });
    cResourceManager* resources = cResourceManager::Instance();
    // Each missing link (no manager, no resource, no content, or content that is not an entity
    // base) gives null rather than a bad cast.
    cResource* resource = resources != nullptr ? resources->FindResource(cString(name.c_str())) : nullptr;
    cObject* content = resource != nullptr ? resource->GetContent() : nullptr;
    return content != nullptr && content->IsA(cEntityBase::Class()) ? static_cast<cEntityBase*>(content) : nullptr;
}

// An engine entity of the template in the world, at the identity and initialised; null
// without a template or a world.
// The texture set "skin<S>" of the car, when its chassis has a texture changer.
void ApplySkin(cEntity* chassis, int32_t skin)
{
    // A null chassis ends the loop at once. Only the first texture changer is set, and the
    // function returns after it.
    for (int32_t i = 0; chassis != nullptr && i < chassis->ComponentCount(); ++i) {
        cComponent* component = chassis->ComponentAt(i);
        if (component == nullptr || !component->IsA(cTextureChangerComponent::Class()))
            continue;
        char id[24];
        // Skin 3 gives "skin3". Twenty-four bytes hold "skin" plus the sign and digits of any
        // int32_t.
        std::snprintf(id, sizeof id, "skin%d", skin);
        static_cast<cTextureChangerComponent*>(component)->SetTextureId(cString(id));
        return;
    }
}

cEntity* CreateEngineEntity(cEntityBase* base)
{
    cWorld* world = cWorld::Instance();
    // Needs both a template and a world; the entity is created with an empty name.
    cEntity* entity = base != nullptr && world != nullptr ? world->CreateEntity(base, cString()) : nullptr;
    if (entity != nullptr) {
        // The identity matrix is set before Init, so Init runs with a defined placement.
        entity->SetMatrix(kMat4x3Identity);
        entity->Init();
    }
    return entity;
}

// Returns null for a type with no cache. Callers here dereference the result only for the five
// types the constructor registers.
ComponentDataCache* Cache(ComponentSystemBase::Caches& caches, uint32_t typeId)
{
    const auto found = caches.find(typeId);
    return found != caches.end() ? found->second.get() : nullptr;
}

void EnsureStore(uint32_t typeId)
{
    // Creates the store only when the component database exists and lacks one, so later loads
    // reuse the same store.
    if (ComponentDatabase* components = ComponentDatabase::Instance(); components != nullptr && !components->HasStore(typeId))
        components->CreateStore(typeId);
}

}  // namespace

struct VehicleManagementSystem::Database {
    // A multiple of the record size, because Read drops any trailing partial record. Count()
    // counts ids, which can differ from the number of records, so callers compare the two.
    GameVector<uint8_t> records;   // whole records only
    GameVector<uint32_t> ids;

    std::size_t Count() const { return ids.Count(); }
};

VehicleManagementSystem::VehicleManagementSystem()
{
    // Creates the five caches with their record sizes. LoadCar, ReadWheels and Reset dereference
    // these entries without checking them, so they must exist before any load.
    m_carKeys.reserve(8);
    m_carNames.reserve(8);
    ComponentDataCaches()[kVehicleComponentDataId] = std::make_shared<ComponentDataCache>(kVehicleRecordSize);
    ComponentDataCaches()[kRaceAiComponentDataId] = std::make_shared<ComponentDataCache>(kRaceAiRecordSize);
    ComponentDataCaches()[kAiSettingsDataId] = std::make_shared<ComponentDataCache>(kAiSettingsRecordSize);
    EntityTypeCaches()[kCarEntityTypeId] = std::make_shared<ComponentDataCache>(kCarRecordSize);
    EntityTypeCaches()[kWheelEntityTypeId] = std::make_shared<ComponentDataCache>(kWheelRecordSize);
}

VehicleManagementSystem::~VehicleManagementSystem()
{
    // Only the race-AI store is emptied here; Reset empties the others.
    if (ComponentDatabase* components = ComponentDatabase::Instance())
        components->EmptyStore(kRaceAiComponentDataId);
}

VehicleManagementSystem::Database VehicleManagementSystem::Read(const std::string& car, const char* type,
                                                                std::size_t recordSize) const
{
    Database database;
    const std::string base = TableBase(car, type);
    GameVector<uint8_t> bytes;
    // A positive size from the file source means the objects file was found.
    if (m_source(base + ".objects", bytes) > 0) {
        // Truncates to whole records: 100 bytes with a 32-byte record size keep 96 bytes, which is
        // three records.
        const std::size_t whole = bytes.Count() / recordSize * recordSize;
        if (whole > 0 && database.records.Reserve(whole)) {
            database.records.Append(bytes.Span().first(whole));
        }
    }
    GameVector<uint8_t> dataBlock;
    // The ids are read even when no records were loaded. On failure both vectors are cleared, so
    // callers see an empty database rather than a partial one.
    if (!LoadBlockDatabase(database.ids, database.records.Span(), base, dataBlock, m_source)) {
        database.ids.Clear();
        database.records.Clear();
    }
    return database;
}

std::vector<uint32_t> VehicleManagementSystem::RecordKeys(const std::string& idText, const char* infix,
                                                          const Database& database)
{
    std::vector<uint32_t> keys;
    // One key per id, in id order, so keys[i] belongs to the record at index i. For idText "car1"
    // and infix "_VehicleComponent_", each key hashes "car1_VehicleComponent_" followed by that
    // id's text.
    for (std::size_t i = 0; i < database.Count(); ++i)
        keys.push_back(StringHash(idText + infix + IdText(database.ids[i])));
    return keys;
}

std::shared_ptr<GameEntity> VehicleManagementSystem::Fail(const std::string& name, const char* why) const
{
    // Prints the reason and returns an empty handle, so a call site can simply return Fail(...).
    std::fprintf(stderr, "car %s not loaded: %s\n", name.c_str(), why);
    return nullptr;
}

uint32_t VehicleManagementSystem::ReadCarEntityType(const std::string& name, uint32_t key)
{
    Database database = Read(name, "CarEntityType", kCarRecordSize);
    const uint32_t keys[] = {key};
    // Every record in the table is filed under the single car key, with one record key. Nothing is
    // checked here; LoadCar's Find of the key decides whether a car record exists.
    Cache(EntityTypeCaches(), kCarEntityTypeId)->Add(key, database.records, keys);
    return key;
}

bool VehicleManagementSystem::ReadComponentData(const std::string& name, uint32_t key, const std::string& idText,
                                                uint8_t* carRecord, const char* type, uint32_t dataTypeId,
                                                std::size_t recordSize, const char* infix, std::size_t referenceOffset)
{
    Database database = Read(name, type, recordSize);
    // Quitting during the read abandons the type before anything is filed.
    if (IsQuitRequested())
        return false;
    EnsureStore(dataTypeId);
    const std::vector<uint32_t> keys = RecordKeys(idText, infix, database);
    // Fails when there are no ids, or fewer whole records than ids, so each key has a record
    // behind it.
    if (keys.empty() || database.records.Count() / recordSize < keys.size())
        return false;
    // The car record keeps only the first record's key, at byte 64, 72 or 80 depending on the
    // type.
    WriteRecordU32(carRecord + referenceOffset, keys[0]);
    // Only vehicle records are decoded, one per key. A later load with the same key replaces the
    // earlier decoded record.
    if (dataTypeId == kVehicleComponentDataId)
        for (std::size_t i = 0; i < keys.size(); ++i) {
            auto vehicle = std::make_unique<VehicleComponentData>();
            ReadVehicleRecord(database.records.Data() + i * recordSize, *vehicle);
            m_vehicles[keys[i]] = std::move(vehicle);
        }
    // All records are filed under the car key, each with its record key.
    Cache(ComponentDataCaches(), dataTypeId)->Add(key, database.records, keys);
    return true;
}

std::map<uint32_t, uint32_t> VehicleManagementSystem::ReadSpatialComponentData(const std::string& name, uint32_t key,
                                                                               const std::string& idText)
{
    Database database = Read(name, "SpatialComponentData", kSpatialRecordSize);
    std::map<uint32_t, uint32_t> map;
    if (IsQuitRequested())
        return map;
    EnsureStore(kSpatialComponentDataId);
    const std::vector<uint32_t> keys = RecordKeys(idText, "_SpatialComponent_", database);
    // Fewer whole records than ids gives an empty map with nothing filed, so every placement
    // lookup in LoadCar and ReadWheels then misses.
    if (database.records.Count() / kSpatialRecordSize < keys.size())
        return map;
    for (std::size_t i = 0; i < keys.size(); ++i)
        map.emplace(database.ids[i], keys[i]);
    // Without the spatial system or its cache, the map is still returned but the placements are
    // not filed. The wheel's placement lookup in WheelEntityType::Create then finds nothing.
    if (const auto spatial = GetGameSystem(kSpatialComponentSystemId))
        if (ComponentDataCache* cache = Cache(spatial->ComponentDataCaches(), kSpatialComponentDataId))
            cache->Add(key, database.records, keys);
    return map;
}

bool VehicleManagementSystem::ReadWheels(const std::string& name, uint32_t key, const std::string& idText,
                                         const std::map<uint32_t, uint32_t>& spatial, std::map<uint32_t, uint32_t>& wheels)
{
    Database database = Read(name, "WheelEntityType", kWheelRecordSize);
    if (IsQuitRequested())
        return false;
    EntityDatabase& entities = EntityDatabase::Get();
    if (!entities.HasType(kWheelEntityTypeId))
        entities.RegisterType(kWheelEntityTypeId);
    ComponentDataCache& cache = *Cache(EntityTypeCaches(), kWheelEntityTypeId);
    GameVector<uint8_t> block;
    // An empty block sized for every wheel record is filed under the car key with no keys. The
    // records are then added one by one, and a refused AddRecord fails the load.
    block.Reserve(database.Count() * kWheelRecordSize);
    cache.Add(key, block, {});
    if (database.records.Count() / kWheelRecordSize < database.Count())
        return false;
    // Every wheel key is made before any entity is created. This lets LoadCar's clean-up find each
    // wheel created before a failure.
    for (std::size_t i = 0; i < database.Count(); ++i)
        wheels.emplace(database.ids[i], StringHash(idText + "_Wheel_" + IdText(database.ids[i])));
    cEntityBase* wheelTemplate = FindTemplate(kWheelTemplate);
    for (std::size_t i = 0; i < database.Count(); ++i) {
        const uint32_t wheelKey = wheels[database.ids[i]];
        const DataIndexEntry* stored =
            cache.Records().AddRecord(database.records.Data() + i * kWheelRecordSize, key, wheelKey)
                ? cache.Records().Find(wheelKey)
                : nullptr;
        if (stored == nullptr)
            return false;
        // Byte 16 of the stored copy holds the wheel's raw spatial id. It is replaced in place by
        // the placement's record key, which the wheel entity later reads.
        const auto reference = spatial.find(ReadRecordU32(stored->record + 16));
        if (reference == spatial.end())
            return false;
        WriteRecordU32(stored->record + 16, reference->second);
        const auto wheel = entities.CreateEntity(std::make_unique<WheelEntityType>(), kWheelEntityTypeId, wheelKey,
                                                 stored->record, nullptr);
        // A missing wheel template fails after the wheel's game entity exists. Its key is already
        // in wheels, so LoadCar removes it.
        cEntity* engine = CreateEngineEntity(wheelTemplate);
        if (engine == nullptr)
            return false;
        wheel->SetEngineEntity(engine);
    }
    return true;
}

std::shared_ptr<GameEntity> VehicleManagementSystem::LoadCar(const std::string& name, uint32_t key,
                                                             const std::string& idText, int32_t skin)
{
    EntityDatabase& entities = EntityDatabase::Get();
    if (!entities.HasType(kCarEntityTypeId))
        entities.RegisterType(kCarEntityTypeId);
    // The key goes into m_carKeys before any check, so a failed load stays listed until Reset. Car
    // names are kept once each.
    ReadCarEntityType(name, key);
    m_carKeys.push_back(key);
    if (std::find(m_carNames.begin(), m_carNames.end(), name) == m_carNames.end())
        m_carNames.push_back(name);
    const DataIndexEntry* car = Cache(EntityTypeCaches(), kCarEntityTypeId)->Records().Find(key);
    if (car == nullptr)
        return IsQuitRequested() ? nullptr : Fail(name, "no car record");
    uint8_t* record = car->record;

    const struct {
        const char* type;
        uint32_t id;
        std::size_t size;
        const char* infix;
        std::size_t offset;
    } data[] = {
        {"VehicleComponentData", kVehicleComponentDataId, kVehicleRecordSize, "_VehicleComponent_", 64},
        {"RaceAiComponentData", kRaceAiComponentDataId, kRaceAiRecordSize, "_RaceAiComponent_", 72},
        {"AiSettingsData", kAiSettingsDataId, kAiSettingsRecordSize, "_AiSettings_", 80},
    };
    bool complete = true;
    for (const auto& d : data)
        complete = ReadComponentData(name, key, idText, record, d.type, d.id, d.size, d.infix, d.offset) && complete;
    if (IsQuitRequested())
        return nullptr;
    if (!complete)
        return Fail(name, "a vehicle, race-AI or AI-settings record is missing");

    const std::map<uint32_t, uint32_t> spatial = ReadSpatialComponentData(name, key, idText);
    std::map<uint32_t, uint32_t> wheels;
    // A car not made takes the wheels made for it along.
    auto failWithWheels = [&](const char* why) {
        for (const auto& [id, wheelKey] : wheels)
            if (const auto wheel = entities.FindEntity(kWheelEntityTypeId, wheelKey))
                entities.RemoveEntity(wheel);
        return IsQuitRequested() ? nullptr : Fail(name, why);
    };
    if (!ReadWheels(name, key, idText, spatial, wheels))
        return failWithWheels("a wheel is missing, does not fit or has no placement");
    for (int i = 0; i < CarBody::kWheelCount; ++i) {
        // The car record holds kWheelCount wheel ids at a 4-byte stride from byte 8, so slot 1 is
        // bytes 12 to 15. Each id is overwritten by the wheel's record key.
        const auto wheel = wheels.find(ReadRecordU32(record + 8 + 4 * i));
        if (wheel == wheels.end())
            return failWithWheels("a wheel reference names no wheel");
        WriteRecordU32(record + 8 + 4 * i, wheel->second);
    }
    // Byte 24 holds the car's raw placement id, which is swapped for its record key.
    const auto placement = spatial.find(ReadRecordU32(record + 24));
    if (placement == spatial.end())
        return failWithWheels("the spatial reference names no placement");
    WriteRecordU32(record + 24, placement->second);

    // A car-specific chassis template is tried first, then the shared fallback.
    cEntityBase* chassis = FindTemplate("game/bases/car_" + name + "_chassis.base");
    if (chassis == nullptr)
        chassis = FindTemplate(kFallbackChassis);
    if (chassis == nullptr)
        return failWithWheels("no chassis template");

    auto body = std::make_unique<CarBody>();
    CarBody& carBody = *body;
    // The entity is created before CreateCarBody fills the body. If that fails the entity is
    // removed before the wheels.
    const auto entity = entities.CreateEntity(std::move(body), kCarEntityTypeId, key, record, nullptr);
    if (!CreateCarBody(carBody, record, *this)) {
        entities.RemoveEntity(entity);
        return failWithWheels("a record or wheel of the car record is missing");
    }
    // Each car starts with the full nitro capacity.
    carBody.nitroAmount = cZNTCarGlobalParameters::Get().NitroCapacity;
    // The engine entity is null without a world. SetEngineEntity then receives null, and ApplySkin
    // does nothing.
    cEntity* engineEntity = CreateEngineEntity(chassis);
    entity->SetEngineEntity(engineEntity);
    ApplySkin(engineEntity, skin);
    BindCarComponents(carBody);
    return entity;
}

void VehicleManagementSystem::ReadCarHelpers(const std::string& name, CarBody& car)
{
    Database database = Read(name, "HelperData", kHelperRecordSize);
    float3 positions[std::size(kHelperNames)] = {};
    // Bounded by both the id count and the whole-record count, so neither vector is read past its
    // end.
    const std::size_t count = std::min(database.Count(), database.records.Count() / kHelperRecordSize);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t slot = 0; slot < std::size(kHelperNames); ++slot) {
            // A record matches a slot when its id equals the hash of that slot's helper name. A
            // record can match no slot, and a later match overwrites an earlier one.
            if (database.ids[i] != StringHash(kHelperNames[slot]))
                continue;
            const uint8_t* at = database.records.Data() + i * kHelperRecordSize;
            // The first 12 bytes of a helper record are its x, y and z floats.
            positions[slot] = {ReadRecordF32(at), ReadRecordF32(at + 4), ReadRecordF32(at + 8)};
        }
    }
    // Every slot is set, and a helper that is not found leaves its slot at the zero vector.
    for (std::size_t slot = 0; slot < std::size(kHelperNames); ++slot)
        SetMountPoint(positions[slot], car, int32_t(slot));
}

VehicleComponentData* VehicleManagementSystem::FindVehicle(uint32_t recordKey)
{
    const auto found = m_vehicles.find(recordKey);
    return found != m_vehicles.end() ? found->second.get() : nullptr;
}

void VehicleManagementSystem::Reset()
{
    EntityDatabase& entities = EntityDatabase::Get();
    // The first active wheel is removed until none is left. The store is fetched again on each
    // pass because removal changes it.
    while (const EntityStore* wheels = entities.GetEntitiesOfType(kWheelEntityTypeId)) {
        if (wheels->Active().empty())
            break;
        entities.RemoveEntity(wheels->Active().front());
    }
    // The entities go first, then the caches and stores that held their records; the spatial
    // system is reset as well.
    Cache(EntityTypeCaches(), kWheelEntityTypeId)->UnloadAll();
    if (ComponentDatabase* components = ComponentDatabase::Instance())
        components->EmptyStore(kSpatialComponentDataId);
    if (const auto spatial = GetGameSystem(kSpatialComponentSystemId))
        spatial->Reset();
    for (const uint32_t type : {kVehicleComponentDataId, kRaceAiComponentDataId, kAiSettingsDataId}) {
        if (ComponentDatabase* components = ComponentDatabase::Instance())
            components->EmptyStore(type);
        Cache(ComponentDataCaches(), type)->UnloadAll();
    }
    Cache(EntityTypeCaches(), kCarEntityTypeId)->UnloadAll();
    m_vehicles.clear();
    m_carKeys.clear();
    // Frees the vector's memory as well; m_carNames is kept.
    m_carKeys.shrink_to_fit();
}
