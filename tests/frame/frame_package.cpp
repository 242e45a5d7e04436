/*
 * Builds the bytes of the export package that the frame tests mount. WriteProgramCache writes four
 * programs into one shader cache. FramePackageBytes then lists the two shader files, that cache
 * and every material as class, name and payload entries, creates a named resource of each class,
 * and hands the list to PackageBytes. Each material's payload is script source built by
 * MaterialScript, and every material except the mesh material draws with the system shader. Any
 * failure, whether a program that cannot be written or a class that cannot be instanced, gives an
 * empty vector.
 */
#include "tests/frame/frame_package.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource.h"
#include "engine/render/shaders/shader_cache_resource.h"
#include "engine/render/shaders/shader_resource.h"
#include "engine/scene/presets/material_resource.h"
#include "host/d3d9/d3dx9.h"
#include "tests/support/package_writer.h"
#include "tests/support/shader_bytecode_writer.h"
#include "tests/support/shader_payload_writer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// One pass, in every bucket listed, with the vertex and fragment programs "vpmain" and
// "fpmain" of a shader.
std::string MaterialScript(const char* shader, const std::vector<const char*>& buckets)
{
    // The pass is created in the first bucket listed, so buckets must hold at least one name.
    std::string script = std::string("function Create(loader, name)\n") + "    local pass = CreatePass(\"" +
                         buckets.front() + "\")\n" + "    pass:SetVertexProgram(LoadVertexProgram(\"" + shader +
                         "\", \"vpmain\"))\n" + "    pass:SetFragmentProgram(LoadFragmentProgram(\"" + shader +
                         "\", \"fpmain\"))\n";
    // Every bucket is added, the first one included. For blur.mat this gives
    // CreatePass("FullScreenEffect") and then AddBucket calls for "FullScreenEffect" and
    // "FullScreenEffect_PASS2".
    for (const char* bucket : buckets)
        script += std::string("    pass:AddBucket(\"") + bucket + "\")\n";
    return script + "    local material = CreateMaterial(name)\n" + "    material:AddPass(pass)\n" +
           "    return material\n" + "end\n";
}

// The full-screen effect materials of the frame's steps, in the layers their passes draw in.
struct cEffectMaterial {
    const char* name;
    std::vector<const char*> buckets;
};
// Each row becomes one material entry, appended after the fixed entries in FramePackageBytes and
// scripted with the system shader.
const cEffectMaterial kEffectMaterials[] = {
    {"common/render/materials/fullscreeneffect/blur.mat", {"FullScreenEffect", "FullScreenEffect_PASS2"}},
    {"common/render/materials/fullscreeneffect/hipass.mat", {"FullScreenEffect"}},
    {"common/render/materials/fullscreeneffect/final.mat", {"FullScreenEffect"}},
    {"common/render/materials/fullscreeneffect/fxaa.mat", {"FullScreenEffect"}},
    {"common/render/materials/fullscreeneffect/gamma.mat", {"FullScreenEffect"}},
    {"common/render/materials/fullscreeneffect/downsampleaaps3.mat", {"FullScreenEffect_Downsample"}},
};

// One byte per character, with no terminator added.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The entry is appended only when its bytecode is written; on failure the cache is left as it was
// and false is returned.
bool AddProgram(std::vector<cShaderVariationEntry>& cache, const char* key, eShaderKind kind,
                const std::vector<cShaderConstantSpec>& constants)
{
    cShaderVariationEntry entry{key, {}};
    if (!WriteShaderByteCode(kind, constants, &entry.byteCode))
        return false;
    cache.push_back(std::move(entry));
    return true;
}

// The programs of both shader files, under the keys the shader manager composes.
bool WriteProgramCache(std::vector<uint8_t>* bytes)
{
    std::vector<cShaderVariationEntry> cache;
    // The && chain stops at the first program that fails, so the later programs are never added.
    // The cache is still serialised from what was added, but the false result makes
    // FramePackageBytes return an empty vector. The register constants must match the ones the
    // header gives the mesh programs.
    const bool written =
        AddProgram(cache, "mesh_vpmain.bin", eShaderKind::Vertex,
                   {FloatConstant("WorldMatrices", kFrameWorldMatricesRegister, 3),
                    FloatConstant("ObjectColor", kFrameObjectColorRegister, 1)}) &&
        AddProgram(cache, "mesh_fpmain.bin", eShaderKind::Pixel,
                   {FloatConstant("ObjectColor", kFramePixelObjectColorRegister, 1)}) &&
        AddProgram(cache, "system_vpmain.bin", eShaderKind::Vertex, {}) &&
        AddProgram(cache, "system_fpmain.bin", eShaderKind::Pixel, {});
    *bytes = WriteShaderCache(cache);
    return written;
}

// A resource of the class with that name, destroyed with the pointer.
using cResourcePtr = std::unique_ptr<cResource, void (*)(cResource*)>;

cResourcePtr Named(const cClassRecord* resourceClass, const char* name)
{
    // A null resource comes back when the class cannot be instanced, and the deleter skips it;
    // otherwise the resource is ended with Destroy, not delete.
    auto* resource = static_cast<cResource*>(cClassRecord::CreateInstance(resourceClass, 0));
    if (resource != nullptr)
        resource->SetName(cString(name));
    return {resource, [](cResource* made) {
                if (made != nullptr)
                    made->Destroy();
            }};
}

}  // namespace

std::vector<uint8_t> FramePackageBytes()
{
    std::vector<uint8_t> cache;
    if (!WriteProgramCache(&cache))
        return {};
    // Both shader files share one empty variation payload, and their programs come from the cache
    // entry.
    const std::vector<uint8_t> noVariations = WriteShaderResourcePayload({});
    // Shader files first: the cache hands its programs to the files loaded before it.
    struct cEntry {
        const cClassRecord* resourceClass;
        const char* name;
        std::vector<uint8_t> payload;
    };
    std::vector<cEntry> entries = {
        {cShaderResource::Class(), kFrameMeshShader, noVariations},
        {cShaderResource::Class(), kFrameSystemShader, noVariations},
        {cShaderCacheResource::Class(), "common/render/shaders/frametest", cache},
        {cMaterialResource::Class(), "common/render/materials/system/error.mat",
         Bytes(MaterialScript(kFrameSystemShader, {"Opaque"}))},
        {cMaterialResource::Class(), "common/render/materials/system/vertexshade.mat",
         Bytes(MaterialScript(kFrameSystemShader, {"FullScreenEffect"}))},
        {cMaterialResource::Class(), kFrameMeshMaterial, Bytes(MaterialScript(kFrameMeshShader, {"Opaque"}))},
        {cMaterialResource::Class(), kFrameSpriteMaterial, Bytes(MaterialScript(kFrameSystemShader, {"Transparent"}))},
    };
    for (const cEffectMaterial& effect : kEffectMaterials)
        entries.push_back({cMaterialResource::Class(), effect.name, Bytes(MaterialScript(kFrameSystemShader, effect.buckets))});
    // Keeps every named resource alive until PackageBytes has read them; all of them are destroyed
    // when the function returns, on the early empty return as well.
    std::vector<cResourcePtr> resources;
    std::vector<cPackageEntry> package;
    for (const auto& entry : entries) {
        resources.push_back(Named(entry.resourceClass, entry.name));
        // A single class that cannot be instanced empties the whole package.
        if (resources.back() == nullptr)
            return {};
        package.push_back({resources.back().get(), entry.payload});
    }
    return PackageBytes(package);
}
