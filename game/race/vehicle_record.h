#pragma once
// Fills a VehicleComponentData from a car pack's 744-byte vehicle record (little-endian; the
// offsets of vehicle_record_layout.h): the health block, the handling values under their member
// names, the surface override (its low 16 bits), the velocity, direction and steering.

#include <cstdint>

struct VehicleComponentData;

void ReadVehicleRecord(const uint8_t* record, VehicleComponentData& vehicle);
