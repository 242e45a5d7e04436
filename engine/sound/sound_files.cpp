/*
 * Reads sound data: whole samples under a size cap, the stderr line for a sample that fails, and
 * descriptor objects loaded into an existing resource.
 */
#include "engine/sound/sound_files.h"

#include "engine/core/io/file.h"
#include "engine/core/serialization/object_loader.h"

#include <cstdio>

bool ReadSampleStream(cStream& stream, std::vector<uint8_t>& bytes)
{
    // A size of 0 or below means the stream is empty or unsized. On a short read the vector keeps
    // its new size, but the call returns false.
    const int64_t size = stream.GetBytesLeft();
    if (size <= 0 || size > kMaxSampleFileBytes)
        return false;
    bytes.resize(static_cast<size_t>(size));
    return stream.Read(bytes.size(), bytes.data()) == bytes.size();
}

bool ReadSampleFile(const cString& name, std::vector<uint8_t>& bytes)
{
    cFile file;
    return file.Open(name, StreamRead) && ReadSampleStream(file, bytes);
}

void ReportSampleNotLoaded(const cString& name, bool damaged)
{
    std::fprintf(stderr, "sound %s does not load (%s): it stays silent\n", name.CStr(), damaged ? "damaged" : "cannot be read");
}

bool LoadSoundObject(cStream& stream, cObject* target)
{
    cObjectLoader loader;
    return loader.LoadFromStream(kSoundPool, stream, target) == target && !loader.HasError();
}
