#pragma once
// Writes export files ("<name>_pc.exp"), the packages the resource manager reads, through the
// engine's own object saver. Layout (big-endian; the stream opened with StreamBinaryObjects,
// so it starts with the stream envelope):
//   u32 N, then N entries { u32 S1, S1 bytes: the resource object in the binary form with its
//   class table; u32 S2, S2 bytes: the payload its Load reads }

#include <cstdint>
#include <vector>

class cObject;
class cStream;

struct cPackageEntry {
    const cObject* resource;
    std::vector<uint8_t> payload;
};

// The object in the binary form with its class table, without an envelope; empty on failure.
std::vector<uint8_t> SavedObjectBytes(const cObject& object);

// The count and the entries onto a stream open for writing; false when a write fails.
bool WritePackageEntries(cStream& stream, const std::vector<cPackageEntry>& entries);

// The whole export file, envelope included; empty on failure.
std::vector<uint8_t> PackageBytes(const std::vector<cPackageEntry>& entries);
