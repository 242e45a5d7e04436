/*
 * Copies the race AI's working record and the car's driving settings between their packed byte
 * layouts and plain structs, field by field at fixed offsets, through the record_fields readers
 * and writers. RaceAiRecord::Load and Store work as a pair: a system loads the record, changes the
 * struct and stores it back, so the bytes between named fields keep what they held. AiSettings has
 * only a loader.
 */
#include "game/race/systems/race_ai_records.h"

#include "game/app/record_fields.h"

namespace {

// Three floats lie back to back, x, y, z, 4 bytes apart, so a float3 field spans 12 bytes: the
// position at 4 ends at 16, where the heading starts.
float3 ReadFloat3(const uint8_t* field) { return {ReadRecordF32(field), ReadRecordF32(field + 4), ReadRecordF32(field + 8)}; }

void WriteFloat3(uint8_t* field, const float3& v)
{
    WriteRecordF32(field, v.x);
    WriteRecordF32(field + 4, v.y);
    WriteRecordF32(field + 8, v.z);
}

// Signed fields are kept as their 32-bit pattern, so a node of -1 is stored as 0xFFFFFFFF and
// reads back as -1.
int32_t ReadI32(const uint8_t* field) { return int32_t(ReadRecordU32(field)); }
void WriteI32(uint8_t* field, int32_t value) { WriteRecordU32(field, uint32_t(value)); }

}   // namespace

RaceAiRecord RaceAiRecord::Load(const uint8_t* b)
{
    RaceAiRecord r;
    r.state = ReadI32(b);
    r.position = ReadFloat3(b + 4);
    r.heading = ReadFloat3(b + 16);
    r.forwardSpeed = ReadRecordF32(b + 28);
    r.lookAhead = ReadFloat3(b + 32);
    r.trafficCheckDelay = ReadRecordF32(b + 96);
    r.laneOffset = ReadRecordF32(b + 108);
    r.laneTimer = ReadRecordF32(b + 112);
    r.turnedBack = b[116];
    r.lineTarget = ReadFloat3(b + 132);
    r.node = ReadI32(b + kNodeOffset);
    r.lookAheadNode = ReadI32(b + 148);
    r.stuckTime = ReadRecordF32(b + 156);
    r.recoverTime = ReadRecordF32(b + 160);
    r.controllerSlot = ReadI32(b + kControllerSlotOffset);
    r.startDelay = ReadRecordF32(b + 192);
    return r;
}

// Each offset here must match the one in Load; a field written at a different offset would not
// survive a Load after Store.
void RaceAiRecord::Store(uint8_t* b) const
{
    WriteI32(b, state);
    WriteFloat3(b + 4, position);
    WriteFloat3(b + 16, heading);
    WriteRecordF32(b + 28, forwardSpeed);
    WriteFloat3(b + 32, lookAhead);
    WriteRecordF32(b + 96, trafficCheckDelay);
    WriteRecordF32(b + 108, laneOffset);
    WriteRecordF32(b + 112, laneTimer);
    b[116] = turnedBack;
    WriteFloat3(b + 132, lineTarget);
    WriteI32(b + kNodeOffset, node);
    WriteI32(b + 148, lookAheadNode);
    WriteRecordF32(b + 156, stuckTime);
    WriteRecordF32(b + 160, recoverTime);
    WriteRecordF32(b + 192, startDelay);
}

AiSettings AiSettings::Load(const uint8_t* b)
{
    AiSettings s;
    s.lookAheadDistance = ReadRecordF32(b);
    s.steeringGain = ReadRecordF32(b + 28);
    s.mediumTurnSteer = ReadRecordF32(b + 32);
    s.mediumTurnSpeed = ReadRecordF32(b + 36);
    s.mediumTurnThrottle = ReadRecordF32(b + 40);
    s.mediumTurnBrake = ReadRecordF32(b + 44);
    s.sharpTurnSteer = ReadRecordF32(b + 48);
    s.sharpTurnSpeed = ReadRecordF32(b + 52);
    s.sharpTurnThrottle = ReadRecordF32(b + 56);
    s.sharpTurnBrake = ReadRecordF32(b + 60);
    s.trafficSlowSpeed = ReadRecordF32(b + 64);
    s.minLaneOffset = ReadRecordF32(b + 80);
    s.maxLaneOffset = ReadRecordF32(b + 84);
    s.laneStep = ReadRecordF32(b + 88);
    s.recoverCheckDelay = ReadRecordF32(b + 120);
    return s;
}
