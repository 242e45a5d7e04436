// Material files: a material script (".mat") run by the Lua material loader into a material
// resource, and optionally its presets file (".psts", an object file holding a preset container)
// loaded first, so that the material's parameters are then bound to those presets. The first
// byte's bit 0 says whether a presets file comes first, its size in the next four bytes (big
// endian), and bit 1 chooses its XML object form over the binary one; the rest is the script.
// Each run has its own resource manager and loader.

#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/materials/material_preset_resource.h"
#include "engine/scene/material_loader/material_loader.h"
#include "engine/scene/presets/material_resource.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

template <typename Resource>
void LoadResource(cResourceManager& resources, const char* name, const uint8_t* data, size_t size, uint32_t flags)
{
    auto* resource = new Resource();
    resource->SetName(cString(name));
    resources.AddResource(resource);
    cFixMemoryStream stream(data, size);
    if (stream.Open(StreamRead | StreamNoHeader | flags))
        resource->Load(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0)
        return 0;
    size_t presetBytes = 0;
    size_t offset = 1;
    if ((data[0] & 1) != 0) {
        if (size < 5)
            return 0;
        presetBytes = size_t{data[1]} << 24 | size_t{data[2]} << 16 | size_t{data[3]} << 8 | data[4];
        offset = 5;
        if (presetBytes > size - offset)
            return 0;
    }
    cResourceManager resources;
    c3DMaterialLoader loader;
    if (presetBytes > 0) {
        const uint32_t form = (data[0] & 2) != 0 ? 0u : uint32_t{StreamBinaryObjects};
        LoadResource<cMaterialPresetResource>(resources, "fuzz/material.psts", data + offset, presetBytes, form);
    }
    offset += presetBytes;
    LoadResource<cMaterialResource>(resources, "fuzz/material.mat", data + offset, size - offset, 0);
    return 0;
}
