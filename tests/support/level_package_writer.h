#pragma once
// Writes level packages, the files a level's resources and world are read from, through the
// engine's own object saver. Layout (big-endian; the stream opened with StreamBinaryObjects,
// so it starts with the stream envelope):
//   the entries of an export file (package_writer.h), then
//   the world object in the binary form with its class table
// The sample-data tool uses it too.

#include "tests/support/package_writer.h"

#include <cstdint>
#include <vector>

using cLevelPackageResource = cPackageEntry;

// The resources, then the world, onto a stream open for writing; false when a write fails.
bool WriteLevelPackage(cStream& stream, const std::vector<cLevelPackageResource>& resources, const cObject& world);

// The whole package, envelope included; empty on failure.
std::vector<uint8_t> LevelPackageBytes(const std::vector<cLevelPackageResource>& resources, const cObject& world);
