/*
 * Fills the seven record tables of a car pack, one BlockRecordWriter per table, then names and
 * emits each table's ".objects" and ".ids" files. Each record call starts a new all-zero record
 * and returns that table's writer, so callers can chain more fields onto it. VehicleField and
 * AiSettingsField then patch the most recent vehicle or AI-settings record by field name. Files
 * reflects whatever has been written so far.
 */
#include "tests/support/car_pack_writer.h"

#include "engine/platform/string_hash.h"
#include "game/race/vehicle_record_layout.h"

#include <cstdio>

namespace {

// The race AI's tuning fields, float32 each.
struct AiSettingsFieldOffset {
    const char* name;
    uint32_t offset;
};
// Offsets are byte positions in the AI-settings record. Gaps such as bytes 4 to 27 are never
// written here and stay zero.
constexpr AiSettingsFieldOffset kAiSettingsFields[] = {
    {"LookAheadDistance", 0},  {"SteeringGain", 28},       {"MediumTurnSteer", 32},    {"MediumTurnSpeed", 36},
    {"MediumTurnThrottle", 40}, {"MediumTurnBrake", 44},   {"SharpTurnSteer", 48},     {"SharpTurnSpeed", 52},
    {"SharpTurnThrottle", 56}, {"SharpTurnBrake", 60},     {"TrafficSlowSpeed", 64},   {"MinLaneOffset", 80},
    {"MaxLaneOffset", 84},     {"LaneStep", 88},           {"RecoverCheckDelay", 120},
};

constexpr uint32_t kNoSurfaceOverride = 999;
constexpr uint32_t kRaceAiControllerSlot = 172;

}  // namespace

BlockRecordWriter& CarPackWriter::Car(uint32_t id, const uint32_t (&wheelIds)[4], uint32_t spatialId)
{
    m_car.Record(id);
    // Bytes 8, 12, 16 and 20 get the wheel ids in the order given, then byte 24 the spatial id.
    for (int i = 0; i < 4; ++i)
        m_car.U32(8 + 4 * std::size_t(i), wheelIds[i]);
    return m_car.U32(24, spatialId);
}

BlockRecordWriter& CarPackWriter::Spatial(uint32_t id, float x, float y, float z)
{
    m_spatial.Record(id).F32(0, x).F32(4, y).F32(8, z);
    // The position takes bytes 0 to 11, so the ones land at 12, 28 and 44. These are the diagonal
    // of a row-major 3×3 float matrix starting at byte 12, whose other entries stay zero from
    // Record.
    for (std::size_t i = 0; i < 3; ++i)
        m_spatial.F32(12 + 16 * i, 1.0f);
    return m_spatial;
}

BlockRecordWriter& CarPackWriter::Wheel(uint32_t id, uint32_t spatialId)
{
    return m_wheels.Record(id).U32(16, spatialId);
}

BlockRecordWriter& CarPackWriter::Vehicle(uint32_t id)
{
    return m_vehicle.Record(id).F32(12, -1.0f).U32(588, kNoSurfaceOverride);
}

BlockRecordWriter& CarPackWriter::RaceAi(uint32_t id)
{
    return m_raceAi.Record(id).I32(kRaceAiControllerSlot, -1);
}

BlockRecordWriter& CarPackWriter::AiSettings(uint32_t id)
{
    return m_aiSettings.Record(id);
}

BlockRecordWriter& CarPackWriter::Helper(const std::string& name, float x, float y, float z)
{
    return m_helpers.Record(StringHash(name)).F32(0, x).F32(4, y).F32(8, z);
}

bool CarPackWriter::VehicleField(const std::string& name, const std::vector<float>& values)
{
    for (const VehicleRecordField& field : kVehicleRecordFields) {
        if (name != field.name)
            continue;
        // A name match with the wrong value count returns false at once. Values always go into the
        // last vehicle record started.
        if (values.size() != field.count || m_vehicle.RecordCount() == 0)
            return false;
        for (uint32_t i = 0; i < field.count; ++i) {
            // Integer fields take the float converted to int32, dropping any fraction (2.7 becomes
            // 2). Elements are 4 bytes apart, so a three-value field at offset o fills o, o+4 and
            // o+8.
            if (field.integer)
                m_vehicle.I32(field.offset + 4 * i, int32_t(values[i]));
            else
                m_vehicle.F32(field.offset + 4 * i, values[i]);
        }
        return true;
    }
    return false;
}

bool CarPackWriter::AiSettingsField(const std::string& name, float value)
{
    // Writes into the last AI-settings record. With none started, every entry is skipped and the
    // result is false.
    for (const AiSettingsFieldOffset& field : kAiSettingsFields)
        if (name == field.name && m_aiSettings.RecordCount() > 0) {
            m_aiSettings.F32(field.offset, value);
            return true;
        }
    return false;
}

std::string CarPackWriter::TableName(const char* type)
{
    char suffix[16];
    // "_T", eight hex digits and the terminator make 11 bytes, inside the 16-byte buffer.
    std::snprintf(suffix, sizeof suffix, "_T%08x", StringHash(type));
    return std::string(type) + suffix;
}

std::vector<CarPackFile> CarPackWriter::Files(const std::string& carName) const
{
    const std::pair<const char*, const BlockRecordWriter*> tables[] = {
        {"CarEntityType", &m_car},         {"VehicleComponentData", &m_vehicle},
        {"RaceAiComponentData", &m_raceAi}, {"AiSettingsData", &m_aiSettings},
        {"SpatialComponentData", &m_spatial}, {"WheelEntityType", &m_wheels},
        {"HelperData", &m_helpers},
    };
    std::vector<CarPackFile> files;
    // Each table gives ".objects" then ".ids", in the order above, so seven tables make fourteen
    // entries. A table with no records still yields both files.
    for (const auto& [type, records] : tables) {
        const std::string base = "data/Win32/CarPaks/" + carName + "/" + TableName(type);
        files.push_back({base + ".objects", records->Objects()});
        files.push_back({base + ".ids", records->Ids()});
    }
    return files;
}
