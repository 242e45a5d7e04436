// Texture files: the first byte chooses a terrain type map or an image file (".dds" or Targa),
// read from the rest of the input; an image is loaded as a texture resource, which reads its
// description from the header. The device stand-in's call journal is emptied after each run.

#include "engine/core/io/memory_stream.h"
#include "engine/scene/texture/terrain_type_info_resource.h"
#include "engine/scene/texture/texture_resource.h"
#include "fuzz/support/fuzz_support.h"
#include "host/d3d9/d3d9_journal.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0)
        return 0;
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(StreamRead | StreamNoHeader))
        return 0;
    if (data[0] % 2 == 0) {
        cTerrainTypeInfoResource map;
        if (map.Load(stream))
            map.Cell(map.Side() - 1, map.Side() - 1);
        return 0;
    }
    auto* resource = new cTextureResource();
    resource->AddRef();
    if (resource->Load(stream)) {
        auto* texture = static_cast<c3DTexture*>(resource->GetContent());
        if (c3DTextureLock* lock = texture->Lock(nullptr, kTextureLockWrite)) {
            texture->Unlock(lock);
            lock->Release();
        }
    }
    resource->Release();
    d3d9_host::ClearJournal();
    return 0;
}
