/*
 * Holds everything one sub-mesh draw needs: vertex buffers with stream frequencies and offsets, a
 * declaration, an index buffer, textures, a material with its preset, LOD index ranges, and the
 * global unpack constants its vertex elements use. SetBuffers and SetTextures add a reference to
 * each new object before releasing the old ones, so passing objects that are already held keeps
 * them alive. The destructor releases what is still held. BindMaterialPreset needs SetMaterial to
 * have run first, because it finds the preset file from the material's name.
 */
#include "engine/render/meshes/ri_sub_mesh.h"

#include "engine/core/object/counted_slot.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/materials/material_preset_resource.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cRISubMesh);

namespace {

// The global unpack constant of an element semantic code, or null.
const char* UnpackConstantOf(uint32_t semantic)
{
    switch (semantic) {
    case 1: return "PosUnpack";
    // Codes 4, 7 and 8 share one constant, and any code not listed here gets none.
    case 4:
    case 7:
    case 8: return "NormUnpack";
    case 6: return "TexCoordUnpack";
    default: return nullptr;
    }
}

constexpr int32_t kPresetExtension = 4;   // ".mat"

}  // namespace

cRISubMesh::cRISubMesh()
{
    SetName(cString("DefaultRISubMesh"));
}

cRISubMesh::~cRISubMesh()
{
    for (cRITexture* texture : m_textures) {
        if (texture != nullptr)
            texture->Release();
    }
    ReleaseCounted(m_preset);
    ReleaseCounted(m_material);
    ReleaseCounted(m_indexBuffer);
    ReleaseCounted(m_declaration);
    for (cRIVertexBuffer* buffer : m_vertexBuffers) {
        if (buffer != nullptr)
            buffer->Release();
    }
}

void cRISubMesh::SetSubMeshFlags(uint32_t flags)
{
    ClearFlags(kFlagMask);
    // Earlier sub-mesh flags are cleared first. The caller's bits are then shifted into the mask,
    // and any bit that lands outside kFlagMask is dropped.
    SetFlags((flags << kFlagShift) & kFlagMask);
}

void cRISubMesh::SetLodParams(float maxLodFactor, const float* pairs, int32_t count)
{
    m_maxLodFactor = maxLodFactor;
    m_lodRanges.Clear();
    for (int32_t i = 0; pairs != nullptr && i < count; ++i)
        m_lodRanges.PushBack({int32_t(pairs[2 * i]), int32_t(pairs[2 * i + 1])});
}

cRILodRange cRISubMesh::RangeForLod(int32_t level) const
{
    if (m_lodRanges.IsEmpty())
        return {int32_t(m_range.startIndex), int32_t(m_range.primitiveCount)};
    // A level below 0 picks the first range, and a level past the end picks the last. With no LOD
    // ranges, the whole draw range is used.
    return m_lodRanges[std::clamp(level, 0, m_lodRanges.Count() - 1)];
}

void cRISubMesh::SetBuffers(cRIVertexBuffer* const* buffers, int32_t bufferCount, const uint32_t* frequencies,
                            int32_t frequencyCount, cRIVertexDeclaration* declaration, const cRIUnpackDesc* unpack,
                            int32_t unpackCount)
{
    bufferCount = std::max(bufferCount, 0);
    for (int32_t i = 0; i < bufferCount; ++i) {
        // New buffers gain their reference before the old ones are released, so a buffer passed
        // again is never freed in between.
        if (buffers[i] != nullptr)
            buffers[i]->AddRef();
    }
    for (cRIVertexBuffer* buffer : m_vertexBuffers) {
        if (buffer != nullptr)
            buffer->Release();
    }
    m_vertexBuffers.Clear();
    for (int32_t i = 0; i < bufferCount; ++i)
        m_vertexBuffers.PushBack(buffers[i]);
    m_frequencies.Clear();
    for (int32_t i = 0; i < frequencyCount; ++i)
        m_frequencies.PushBack(frequencies[i]);
    if (m_declaration != nullptr)
        m_declaration->Release();
    // The declaration is stored as passed; no reference is taken here, while the destructor later
    // releases it.
    m_declaration = declaration;
    // There is one binding per unpack entry. An entry whose semantic has no constant, or that is
    // reached with no current server, keeps its default binding.
    m_unpack.SetCount(std::max(unpackCount, 0));
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    for (int32_t i = 0; i < unpackCount; ++i) {
        const char* name = UnpackConstantOf(unpack[i].semantic);
        if (name == nullptr || server == nullptr)
            continue;
        cRIUnpackBinding& binding = m_unpack[i];
        binding.constantName = name;
        binding.constantIndex = server->FindOrAddConstant(binding.constantName, 4, 1);
        binding.scale = unpack[i].scale;
        binding.bias = unpack[i].bias;
    }
}

void cRISubMesh::SetIndexBuffer(cRIIndexBuffer* indexBuffer, int32_t stream, cRIVertexBuffer* vertexBuffer)
{
    // A null index buffer or vertex buffer leaves the one already held. The stream must already
    // exist among the buffers.
    if (indexBuffer != nullptr)
        ReplaceCounted(m_indexBuffer, indexBuffer);
    if (vertexBuffer != nullptr && stream >= 0 && stream < m_vertexBuffers.Count())
        ReplaceCounted(m_vertexBuffers[stream], vertexBuffer);
}

void cRISubMesh::SetStreamFrequency(int32_t stream, uint32_t frequency)
{
    if (stream >= 0 && stream < m_frequencies.Count())
        m_frequencies[stream] = frequency;
}

void cRISubMesh::SetStreamOffset(int32_t stream, uint32_t offset)
{
    if (stream < 0 || stream >= m_vertexBuffers.Count())
        return;
    // The offsets grow to the buffer count on first use, and the entries before the stream are
    // zeroed. For example, with three buffers, setting stream 1 first gives offsets[0] = 0 and
    // offsets[1] = offset.
    if (stream >= m_streamOffsets.Count()) {
        m_streamOffsets.SetCount(m_vertexBuffers.Count());
        std::fill(m_streamOffsets.begin(), m_streamOffsets.begin() + stream, 0u);
    }
    m_streamOffsets[stream] = offset;
}

void cRISubMesh::SetTextures(const cString* names, int32_t nameCount, cRITexture* const* textures, int32_t textureCount)
{
    m_samplerNames.Clear();
    for (int32_t i = 0; i < nameCount; ++i)
        m_samplerNames.PushBack(names[i]);
    for (int32_t i = 0; i < textureCount; ++i) {
        // Textures follow the same order as buffers: add the new references first, then release
        // the old ones.
        if (textures[i] != nullptr)
            textures[i]->AddRef();
    }
    for (cRITexture* texture : m_textures) {
        if (texture != nullptr)
            texture->Release();
    }
    m_textures.Clear();
    for (int32_t i = 0; i < textureCount; ++i)
        m_textures.PushBack(textures[i]);
}

void cRISubMesh::SetMaterial(cRIMaterial* material)
{
    ReplaceCounted(m_material, material);
}

cString cRISubMesh::PresetFileOf(const cString& materialName)
{
    cString file;
    // The last four characters are cut without checking what they are. For example,
    // "Cars\Body.mat" becomes "cars/body.psts". A name of four characters or fewer gives just
    // ".psts".
    if (materialName.Length() > kPresetExtension)
        file.AppendChars(materialName.Text(), materialName.Length() - kPresetExtension);
    file.AppendCStr(".psts");
    file.ToLower();
    file.ReplaceChar('\\', '/');
    return file;
}

void cRISubMesh::BindMaterialPreset(const cString& name)
{
    // With no material, or a material with no constants, the preset already held is kept.
    if (m_material == nullptr || m_material->Constants().IsEmpty())
        return;
    cResource* resource = cResourceManager::FindResourceByName(PresetFileOf(m_material->GetName()));
    if (resource == nullptr || !resource->IsA(cMaterialPresetResource::Class()))
        return;
    // The held preset is replaced by whatever FindPreset returns, which may be null.
    ReplaceCounted(m_preset, static_cast<cMaterialPresetResource*>(resource)->FindPreset(name));
}
