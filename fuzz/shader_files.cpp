// Shader files: the first byte chooses an "hlsl" shader resource's payload (a count and
// variation entries) or a shader cache file ("_pc.sbin", entries back to back), read from the
// rest. The cache is handed to a loaded shader resource of the frame's mesh shader, whose base
// name the seeds' keys hold, through a resource manager made for the run.

#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/shaders/shader_cache_resource.h"
#include "engine/render/shaders/shader_resource.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

void LoadCache(cStream& stream)
{
    cResourceManager resources;
    auto* shader = new cShaderResource();
    shader->SetName(cString("common/render/shaders/mesh.hlsl"));
    resources.AddResource(shader);
    cShaderCacheResource cache;
    cache.SetName(cString("common/render/shaders/cache"));
    cache.Load(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0)
        return 0;
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(StreamRead | StreamNoHeader))
        return 0;
    if (data[0] % 2 == 0) {
        cShaderResource shader;
        shader.SetName(cString("common/render/shaders/mesh.hlsl"));
        shader.Load(stream);
    } else {
        LoadCache(stream);
    }
    return 0;
}
