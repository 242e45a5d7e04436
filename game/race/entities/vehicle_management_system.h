#pragma once
// VehicleManagementSystem: the race system of the race's cars. LoadCar reads a car's pack (one
// block database per data type in "data/Win32/CarPaks/<car>/<Type>_T<8 hex digits of the type
// name's string id>"), files the records in its caches and the SpatialComponentSystem's, keyed
// "<car id text><infix><id text of the record's id>", registers the car and its wheels in the
// EntityDatabase, creates the chassis and wheel engine entities from their templates and
// applies the skin. ReadCarHelpers gives the car its light and engine positions. Reset unloads
// every car. GameState's entry makes one per race; its exit resets it. Main thread only.
//
// An incomplete pack (no car record; no vehicle, race-AI or AI-settings record; a wheel or
// spatial reference that names no record; a wheel that does not fit its block; a missing
// template) files no car: LoadCar says why on standard error and returns an empty handle, and
// what it filed for the car stays until Reset.

#include "game/app/block_database.h"
#include "game/app/component_system_base.h"
#include "game/race/vehicle_component_data.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameEntity;
struct CarBody;

class VehicleManagementSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "VehicleManagementSystem";
    static constexpr std::size_t kCarRecordSize = 88;
    static constexpr std::size_t kVehicleRecordSize = 744;
    static constexpr std::size_t kRaceAiRecordSize = 196;
    static constexpr std::size_t kAiSettingsRecordSize = 132;
    static constexpr std::size_t kWheelRecordSize = 32;
    static constexpr std::size_t kHelperRecordSize = 40;

    VehicleManagementSystem();
    ~VehicleManagementSystem() override;

    void Update() override {}
    // Removes the wheels from the EntityDatabase, unloads every cache, empties the component
    // stores of the car data and forgets the car keys; the car names stay.
    void Reset() override;

    // The car's game entity; empty when the application is quitting or the pack is incomplete.
    // The chassis's texture changer, when it has one, applies the texture set "skin<n>".
    std::shared_ptr<GameEntity> LoadCar(const std::string& name, uint32_t key, const std::string& idText, int32_t skin);
    // Reads the car's helper positions and sets its mount points 0 to 6.
    void ReadCarHelpers(const std::string& name, CarBody& car);

    // The decoded vehicle record of the key; null when none was loaded.
    VehicleComponentData* FindVehicle(uint32_t recordKey);
    // Where the packs' files come from (the loaded resources by default).
    void SetFileSource(BlockFileSource source) { m_source = std::move(source); }

    const std::vector<uint32_t>& CarKeys() const { return m_carKeys; }
    const std::vector<std::string>& CarNames() const { return m_carNames; }

private:
    struct Database;
    // Reads "<base of the car's folder>/<table>" into records of the size and its ids.
    Database Read(const std::string& car, const char* type, std::size_t recordSize) const;
    // The record keys of the ids: string ids of idText + infix + id text of each id.
    static std::vector<uint32_t> RecordKeys(const std::string& idText, const char* infix, const Database& database);
    uint32_t ReadCarEntityType(const std::string& name, uint32_t key);
    // Files the type's records; the first record's key goes into the car record at the offset.
    bool ReadComponentData(const std::string& name, uint32_t key, const std::string& idText, uint8_t* carRecord,
                           const char* type, uint32_t dataTypeId, std::size_t recordSize, const char* infix,
                           std::size_t referenceOffset);
    std::map<uint32_t, uint32_t> ReadSpatialComponentData(const std::string& name, uint32_t key,
                                                          const std::string& idText);
    bool ReadWheels(const std::string& name, uint32_t key, const std::string& idText,
                    const std::map<uint32_t, uint32_t>& spatial, std::map<uint32_t, uint32_t>& wheels);
    std::shared_ptr<GameEntity> Fail(const std::string& name, const char* why) const;

    std::vector<uint32_t> m_carKeys;
    std::vector<std::string> m_carNames;
    std::map<uint32_t, std::unique_ptr<VehicleComponentData>> m_vehicles;
    BlockFileSource m_source = FetchBlockFile;
};
