/*
 * Binds a wheel's placement component, found through the spatial key at byte 16 of the wheel
 * record in the SpatialComponentSystem's cache.
 */
#include "game/race/entities/wheel_entity_type.h"

#include "game/app/component_data_cache.h"
#include "game/app/component_database.h"
#include "game/app/id_text.h"
#include "game/app/record_fields.h"
#include "game/race/entities/component_binding.h"
#include "game/ui/game_system.h"
#include "game/ui/base/string_ids.h"

void WheelEntityType::Create(const uint8_t* wheelRecord)
{
    AddComponentStores();
    const auto spatial = GetGameSystem(StringHash("SpatialComponentSystem"));
    ComponentDatabase* components = ComponentDatabase::Instance();
    // Without that system or the component database, the wheel gets its stores but no placement
    // component.
    if (spatial == nullptr || components == nullptr)
        return;
    const auto cache = spatial->ComponentDataCaches().find(kSpatialComponentDataId);
    const uint32_t recordKey = ReadRecordU32(wheelRecord + 16);
    const DataIndexEntry* placement =
        cache != spatial->ComponentDataCaches().end() ? cache->second->Records().Find(recordKey) : nullptr;
    // A key with no filed record leaves the wheel unbound.
    if (placement == nullptr)
        return;
    const auto component =
        components->CreateComponent(placement->record, ComponentKey(Id(), "_SpatialComponent_", recordKey), kSpatialComponentDataId);
    BindComponent(Entity(), component, kSpatialComponentDataId);
}
