#include "tests/support/level_package_writer.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_saver.h"

namespace {

std::vector<uint8_t> StreamBytes(const cMemoryStream& stream)
{
    const cByteArray& bytes = stream.GetBytes();
    const auto* data = static_cast<const uint8_t*>(bytes.GetData());
    return std::vector<uint8_t>(data, data + bytes.GetLength());
}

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
    stream.Close();
    return StreamBytes(stream);
}

bool WriteLevelPackage(cStream& stream, const std::vector<cLevelPackageResource>& resources, const cObject& world)
{
    if (!stream.WriteU32(static_cast<uint32_t>(resources.size())))
        return false;
    for (const cLevelPackageResource& entry : resources) {
        const std::vector<uint8_t> stored = SavedObjectBytes(*entry.resource);
        if (stored.empty() || !WriteSized(stream, stored) || !WriteSized(stream, entry.payload))
            return false;
    }
    cObjectSaver saver;
    return saver.SaveBinary(&world, stream);
}

std::vector<uint8_t> LevelPackageBytes(const std::vector<cLevelPackageResource>& resources, const cObject& world)
{
    cMemoryStream stream;
    if (!stream.Open(StreamWrite | StreamBinaryObjects) || !WriteLevelPackage(stream, resources, world))
        return {};
    stream.Close();
    return StreamBytes(stream);
}
