// A car loaded from a hostile car pack: the input is cut into twelve parts, each preceded by a
// 16-bit little-endian length (cut short at the input's end): the ".objects" and ".ids" bytes of
// the car's CarEntityType, VehicleComponentData, RaceAiComponentData, AiSettingsData,
// SpatialComponentData and WheelEntityType databases. LoadCar either makes the car with its four
// wheels or files none, and Reset takes every record back.

#include "fuzz/support/fuzz_support.h"
#include "engine/platform/string_hash.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/race/car_body.h"
#include "game/race/entities/vehicle_management_system.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/ui/game_system.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kTables[] = {
    "CarEntityType_Ta621dcdc",        "VehicleComponentData_T437a64b8", "RaceAiComponentData_Taa1f47e4",
    "AiSettingsData_Tfe706918",       "SpatialComponentData_T1e3f17f5", "WheelEntityType_Te020e671",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const char* table : kTables)
        for (const char* extension : {".objects", ".ids"})
            files[std::string("data/Win32/CarPaks/fuzz/") + table + extension] = TakePart(data, size);

    EntityDatabase::Create(StringHash(EntityDatabase::kName));
    ComponentDatabase::Create(StringHash(ComponentDatabase::kName));
    AddGameSystem(StringHash(SpatialComponentSystem::kName), std::make_shared<SpatialComponentSystem>());
    {
        VehicleManagementSystem vehicles;
        vehicles.SetFileSource([&](std::string_view name, GameVector<uint8_t>& bytes) {
            bytes.Clear();
            const auto found = files.find(std::string(name));
            if (found == files.end())
                return kBlockFileMissing;
            if (found->second.empty() || !bytes.Resize(found->second.size()))
                return 0;
            std::copy(found->second.begin(), found->second.end(), bytes.Data());
            return int(bytes.Count());
        });
        const auto car = vehicles.LoadCar("fuzz", 1, "0x00000001", 0);
        if (car != nullptr && car->BodyAs<CarBody>().memberIds.size() != 5)
            std::abort();
        vehicles.Reset();
    }
    EntityDatabase::Get().Clear();
    ComponentDatabase::Instance()->Clear();
    RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
    return 0;
}
