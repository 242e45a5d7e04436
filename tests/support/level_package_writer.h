#pragma once
// Writes level packages, the files a level's resources and world are read from, through the
// engine's own object saver. Layout (big-endian; the stream opened with StreamBinaryObjects,
// so it starts with the stream envelope):
//   u32 N, then N entries { u32 S1, S1 bytes: the resource object in the binary form with its
//   class table; u32 S2, S2 bytes: the payload its Load reads }
//   the world object in the binary form with its class table
// The sample-data tool uses it too.

#include "engine/core/io/byte_array.h"

#include <cstdint>
#include <vector>

class cObject;
class cStream;

struct cLevelPackageResource {
    const cObject* resource;
    std::vector<uint8_t> payload;
};

// The object in the binary form with its class table, without an envelope; empty on failure.
std::vector<uint8_t> SavedObjectBytes(const cObject& object);

// The resources, then the world, onto a stream open for writing; false when a write fails.
bool WriteLevelPackage(cStream& stream, const std::vector<cLevelPackageResource>& resources, const cObject& world);

// The whole package, envelope included; empty on failure.
std::vector<uint8_t> LevelPackageBytes(const std::vector<cLevelPackageResource>& resources, const cObject& world);
