/*
 * Writes a level package onto any write stream: the resource entries first, then the world object
 * in binary form through cObjectSaver. LevelPackageBytes runs this on a memory stream and copies
 * the result out.
 */
#include "tests/support/level_package_writer.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_saver.h"

bool WriteLevelPackage(cStream& stream, const std::vector<cLevelPackageResource>& resources, const cObject& world)
{
    if (!WritePackageEntries(stream, resources))
        return false;
    cObjectSaver saver;
    return saver.SaveBinary(&world, stream);
}

std::vector<uint8_t> LevelPackageBytes(const std::vector<cLevelPackageResource>& resources, const cObject& world)
{
    cMemoryStream stream;
    if (!stream.Open(StreamWrite | StreamBinaryObjects) || !WriteLevelPackage(stream, resources, world))
        return {};
    stream.Close();
    // The bytes are read only after Close, then copied into a standalone vector.
    const cByteArray& bytes = stream.GetBytes();
    const auto* data = static_cast<const uint8_t*>(bytes.GetData());
    return std::vector<uint8_t>(data, data + bytes.GetLength());
}
