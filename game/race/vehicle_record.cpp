/*
 * Fills a VehicleComponentData from a raw vehicle record, following the field layout
 * kVehicleRecordFields. Each integer field is read as 32 bits and stored by name into one of five
 * members. Each float field whose name matches an entry of the local target list is read into it,
 * either one value or one per wheel. The vectors and the surface table follow, read at offsets
 * looked up by name. Members matched by nothing, such as the angular velocity and the
 * accelerations, keep the values they had.
 */
#include "game/race/vehicle_record.h"

#include "game/app/record_fields.h"
#include "game/race/vehicle_component_data.h"
#include "game/race/vehicle_record_layout.h"

#include <string_view>

namespace {

// A float field of one value or of four (one per wheel) and where it goes.
struct FloatTarget {
    // values points at one member or at a four-wheel array, and the field's count in the layout
    // sets how many floats are read into it.
    std::string_view name;
    float* values;
};

// A linear search of the layout by name; a name not found gives offset 0, the record's first byte.
constexpr uint32_t FieldOffset(std::string_view name)
{
    for (const VehicleRecordField& field : kVehicleRecordFields)
        if (name == field.name)
            return field.offset;
    return 0;
}

}  // namespace

void ReadVehicleRecord(const uint8_t* record, VehicleComponentData& v)
{
    // Built on each call, because the pointers go into this v.
    const FloatTarget floats[] = {
        {"repairTime", &v.repairTime},
        {"density", &v.density},
        {"suspensionValue", v.suspensionValue},
        {"springValue", v.springValue},
        {"damperValue", v.damperValue},
        {"wheelSteerWeight", v.wheelSteerWeight},
        {"brakedWheelValue", v.brakedWheelValue},
        {"drivenWheelValue", v.drivenWheelValue},
        {"damageFactor", &v.damageFactor},
        {"airSteerDecay", &v.airSteerDecay},
        {"maxContact", &v.maxContact},
        {"steerForceFactor", &v.steerForceFactor},
        {"steerSpeedFactor", &v.steerSpeedFactor},
        {"steerMarker", &v.steerMarker},
        {"steerBrakeMultiplier", &v.steerBrakeMultiplier},
        {"steerBothPedalsMultiplier", &v.steerBothPedalsMultiplier},
        {"steerCoastMultiplier", &v.steerCoastMultiplier},
        {"forceHeight", &v.forceHeight},
        {"slideThreshold", &v.slideThreshold},
        {"slideTractionBase", &v.slideTractionBase},
        {"tractionRate", &v.tractionRate},
        {"optimalSlipAngle", &v.optimalSlipAngle},
        {"slipAngleWidth", &v.slipAngleWidth},
        {"lateralGripPeak", &v.lateralGripPeak},
        {"rollingResistance", &v.rollingResistance},
        {"brakeFactorIdle", &v.brakeFactorIdle},
        {"brakeFactorAccelerating", &v.brakeFactorAccelerating},
        {"drivePower", &v.drivePower},
        {"topSpeedSquared", &v.topSpeedSquared},
        {"boostDriveMultiplier", &v.boostDriveMultiplier},
        {"boostTopSpeedMultiplier", &v.boostTopSpeedMultiplier},
        {"nitroUseRate", &v.nitroUseRate},
        {"nitroReloadRate", &v.nitroReloadRate},
        {"highSpeedBrakeSpeedSquared", &v.highSpeedBrakeSpeedSquared},
        {"bothPedalsSideFactor", &v.bothPedalsSideFactor},
        {"sideForceFactor", &v.sideForceFactor},
        {"downforceFactor", &v.downforceFactor},
        {"yawCorrection", &v.yawCorrection},
        {"sideDragFactor", &v.sideDragFactor},
        {"yawDamping", &v.yawDamping},
        {"secondSpeedFactor", &v.secondSpeedFactor},
        {"steering", &v.steerAngle},
    };
    for (const VehicleRecordField& field : kVehicleRecordFields) {
        const uint8_t* at = record + field.offset;
        // Integers are read as unsigned 32 bits. damageLevel and carClass are reinterpreted as
        // signed, surfaceOverride keeps only its low 16 bits, and any other integer name is
        // ignored.
        if (field.integer) {
            const uint32_t value = ReadRecordU32(at);
            const std::string_view name = field.name;
            if (name == "maxHealth")
                v.maxHealth = value;
            else if (name == "health")
                v.health = value;
            else if (name == "damageLevel")
                v.damageLevel = int32_t(value);
            else if (name == "carClass")
                v.carClass = int32_t(value);
            else if (name == "surfaceOverride")
                v.surfaceOverride = uint16_t(value);
            // An integer field is never looked up among the float targets.
            continue;
        }
        // A float field matching no target is skipped. Values sit 4 bytes apart, so a count-4
        // field at offset o fills wheels 0 to 3 from o, o + 4, o + 8 and o + 12.
        for (const FloatTarget& target : floats)
            if (target.name == field.name)
                for (uint32_t i = 0; i < field.count; ++i)
                    target.values[i] = ReadRecordF32(at + 4 * i);
    }
    auto vector = [record](uint32_t offset) {
        return float3{ReadRecordF32(record + offset), ReadRecordF32(record + offset + 4), ReadRecordF32(record + offset + 8)};
    };
    // Each wheel position is three floats, 12 bytes apart, so wheel 2 starts 24 bytes past the
    // field's offset.
    for (uint32_t wheel = 0; wheel < 4; ++wheel)
        v.wheelPosition[wheel] = vector(FieldOffset("wheelPosition") + 12 * wheel);
    // Of the motion values, only velocity and direction are read from the record.
    v.linearVelocity = vector(FieldOffset("velocity"));
    v.forwardAxis = vector(FieldOffset("direction"));
    // The table is stored row by row, 7 floats to a row: entry [1][2] lies at 4 x (1 x 7 + 2) = 36
    // bytes from the table's start.
    const uint8_t* table = record + FieldOffset("surfaceTable");
    for (int row = 0; row < VehicleComponentData::kSurfaceRows; ++row)
        for (int column = 0; column < VehicleComponentData::kSurfaceColumns; ++column)
            v.surfaceTable[row][column] = ReadRecordF32(table + 4 * (row * VehicleComponentData::kSurfaceColumns + column));
}
