/*
 * Builds export-file bytes in memory through the engine's object saver. PackageBytes opens a
 * stream with its envelope and hands it to WritePackageEntries, which writes the entry count and
 * then two length-prefixed blocks per entry. The first block is the resource saved by
 * SavedObjectBytes on a separate header-less stream; the second is the payload as given.
 */
#include "tests/support/package_writer.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_saver.h"

namespace {

std::vector<uint8_t> StreamBytes(const cMemoryStream& stream)
{
    const cByteArray& bytes = stream.GetBytes();
    const auto* data = static_cast<const uint8_t*>(bytes.GetData());
    return std::vector<uint8_t>(data, data + bytes.GetLength());
}

// The length goes first even for an empty block, so a reader always finds a u32; the data write is
// skipped when there is nothing to write.
bool WriteSized(cStream& stream, const std::vector<uint8_t>& bytes)
{
    return stream.WriteU32(static_cast<uint32_t>(bytes.size())) &&
           (bytes.empty() || stream.Write(bytes.size(), bytes.data()) == bytes.size());
}

}  // namespace

std::vector<uint8_t> SavedObjectBytes(const cObject& object)
{
    cMemoryStream stream;
    cObjectSaver saver;
    if (!stream.Open(StreamWrite | StreamBinaryObjects | StreamNoHeader) || !saver.SaveBinary(&object, stream))
        return {};
    // Closed before the bytes are copied out, as PackageBytes also does.
    stream.Close();
    return StreamBytes(stream);
}

bool WritePackageEntries(cStream& stream, const std::vector<cPackageEntry>& entries)
{
    if (!stream.WriteU32(static_cast<uint32_t>(entries.size())))
        return false;
    for (const cPackageEntry& entry : entries) {
        const std::vector<uint8_t> stored = SavedObjectBytes(*entry.resource);
        // An empty saved object counts as a failure; the first failing entry stops the loop and
        // leaves the entries before it already on the stream.
        if (stored.empty() || !WriteSized(stream, stored) || !WriteSized(stream, entry.payload))
            return false;
    }
    return true;
}

std::vector<uint8_t> PackageBytes(const std::vector<cPackageEntry>& entries)
{
    cMemoryStream stream;
    if (!stream.Open(StreamWrite | StreamBinaryObjects) || !WritePackageEntries(stream, entries))
        return {};
    stream.Close();
    return StreamBytes(stream);
}
