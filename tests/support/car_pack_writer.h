#pragma once
// Writes a car pack: the seven block databases of one car (records of the car-pack layouts),
// each an ".objects" and an ".ids" file named "data/Win32/CarPaks/<car>/<Type>_T<8 hex of the
// type name's string id>". References between records are written as the referenced records'
// ids, as a pack stores them. The sample-data tool uses it too.

#include "tests/support/block_database_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct CarPackFile {
    std::string name;   // the resource name, extension included
    std::vector<uint8_t> bytes;
};

class CarPackWriter {
public:
    static constexpr std::size_t kCarSize = 88;
    static constexpr std::size_t kVehicleSize = 744;
    static constexpr std::size_t kRaceAiSize = 196;
    static constexpr std::size_t kAiSettingsSize = 132;
    static constexpr std::size_t kSpatialSize = 48;
    static constexpr std::size_t kWheelSize = 32;
    static constexpr std::size_t kHelperSize = 40;

    // The car's type record: its four wheel records and its spatial record by id.
    BlockRecordWriter& Car(uint32_t id, const uint32_t (&wheelIds)[4], uint32_t spatialId);
    // A placement: the position and the identity rotation.
    BlockRecordWriter& Spatial(uint32_t id, float x, float y, float z);
    BlockRecordWriter& Wheel(uint32_t id, uint32_t spatialId);
    // A vehicle record without surface override and without a running repair.
    BlockRecordWriter& Vehicle(uint32_t id);
    // A race-AI working record: state Start, no controller slot.
    BlockRecordWriter& RaceAi(uint32_t id);
    BlockRecordWriter& AiSettings(uint32_t id);
    // A helper position in the car's frame; its id is the string id of its name.
    BlockRecordWriter& Helper(const std::string& name, float x, float y, float z);

    // Sets a field of the current vehicle (vehicle_record_layout.h) or AI-settings record by its
    // name; false when the record has no such field or the value count differs.
    bool VehicleField(const std::string& name, const std::vector<float>& values);
    bool AiSettingsField(const std::string& name, float value);

    // "<Type>_T<8 lower-case hex digits of StringHash(Type)>".
    static std::string TableName(const char* type);
    // The fourteen files of the car's pack.
    std::vector<CarPackFile> Files(const std::string& carName) const;

private:
    BlockRecordWriter m_car{kCarSize};
    BlockRecordWriter m_vehicle{kVehicleSize};
    BlockRecordWriter m_raceAi{kRaceAiSize};
    BlockRecordWriter m_aiSettings{kAiSettingsSize};
    BlockRecordWriter m_spatial{kSpatialSize};
    BlockRecordWriter m_wheels{kWheelSize};
    BlockRecordWriter m_helpers{kHelperSize};
};
