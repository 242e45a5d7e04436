#pragma once
// cRISubMesh: one draw call's worth of geometry on the render side: vertex buffers per stream
// with their offsets and frequencies, an index buffer, a vertex declaration, the draw range and
// per-LOD ranges, the material with its preset, and the textures bound to named samplers.
// Flag bits 10-12 (instanced, carried, drawn for restricted cameras) come from the game side.

#include "engine/core/containers/array.h"
#include "engine/core/object/named_object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cRIIndexBuffer;
class cRIMaterial;
class cRIMaterialPreset;
class cRITexture;
class cRIVertexBuffer;
class cRIVertexDeclaration;

struct cRILodRange {
    int32_t startIndex = 0;
    int32_t primitiveCount = 0;
};

// A shader constant that undoes a packed vertex format.
struct cRIUnpackBinding {
    int32_t constantIndex = -1;
    cString constantName;
    float scale = 1.0f;
    float bias = 0.0f;
};

// {scale, bias, element semantic code, reserved}: code 1 position, 4, 7, 8 normals, 6 texture
// coordinates.
struct cRIUnpackDesc {
    float scale = 1.0f;
    float bias = 0.0f;
    uint32_t semantic = 0;
    uint32_t reserved = 0;
};

struct cRIDrawRange {
    uint32_t topology = 0;
    uint32_t startVertex = 0;
    uint32_t numVertices = 0;
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
    float uvMultiplier = 1.0f;
};

class cRISubMesh : public cNamedObject {
    BRISOLT_CLASS(cRISubMesh, cNamedObject);

public:
    static constexpr uint32_t kFlagShift = 10;
    static constexpr uint32_t kFlagMask = 7u << kFlagShift;

    cRISubMesh();
    ~cRISubMesh() override;

    // Bits 0-2 of `flags` replace flag bits 10-12.
    void SetSubMeshFlags(uint32_t flags);
    void SetDrawRange(const cRIDrawRange& range) { m_range = range; }
    const cRIDrawRange& DrawRange() const { return m_range; }
    // The maximum LOD factor, and n ranges from n pairs of floats, truncated toward zero.
    void SetLodParams(float maxLodFactor, const float* pairs, int32_t count);
    float MaxLodFactor() const { return m_maxLodFactor; }
    const cArray<cRILodRange>& LodRanges() const { return m_lodRanges; }
    // The range drawn at a LOD level: LOD range min(level, count - 1), else the draw range.
    cRILodRange RangeForLod(int32_t level) const;
    void SetOrderValue(int32_t value) { m_orderValue = value; }
    int32_t OrderValue() const { return m_orderValue; }

    // Vertex buffers per stream (referenced), frequency words, the declaration (its reference
    // moves here) and the unpack bindings.
    void SetBuffers(cRIVertexBuffer* const* buffers, int32_t bufferCount, const uint32_t* frequencies,
                    int32_t frequencyCount, cRIVertexDeclaration* declaration, const cRIUnpackDesc* unpack,
                    int32_t unpackCount);
    // A null index buffer leaves the current one; a given vertex buffer replaces that stream's.
    void SetIndexBuffer(cRIIndexBuffer* indexBuffer, int32_t stream, cRIVertexBuffer* vertexBuffer);
    // Streams beyond the sized arrays are ignored.
    void SetStreamFrequency(int32_t stream, uint32_t frequency);
    void SetStreamOffset(int32_t stream, uint32_t offset);
    void SetTextures(const cString* names, int32_t nameCount, cRITexture* const* textures, int32_t textureCount);
    void SetMaterial(cRIMaterial* material);
    // The preset of that name from the material's ".psts" file; a missing file keeps the current
    // preset, a name the file does not hold binds none.
    void BindMaterialPreset(const cString& name);

    const cArray<cRIVertexBuffer*>& VertexBuffers() const { return m_vertexBuffers; }
    const cArray<uint32_t>& StreamOffsets() const { return m_streamOffsets; }
    const cArray<uint32_t>& Frequencies() const { return m_frequencies; }
    const cArray<cRIUnpackBinding>& UnpackBindings() const { return m_unpack; }
    cRIVertexDeclaration* VertexDeclaration() const { return m_declaration; }
    cRIIndexBuffer* IndexBuffer() const { return m_indexBuffer; }
    const cArray<cString>& SamplerNames() const { return m_samplerNames; }
    const cArray<cRITexture*>& Textures() const { return m_textures; }
    cRIMaterial* Material() const { return m_material; }
    cRIMaterialPreset* MaterialPreset() const { return m_preset; }

    // The preset file of a material: its name without the last four characters (empty for four
    // or fewer), ".psts", lower-cased with "\" turned into "/".
    static cString PresetFileOf(const cString& materialName);

private:
    cRIDrawRange m_range;
    float m_maxLodFactor = 1.0f;
    cArray<cRILodRange> m_lodRanges;
    int32_t m_orderValue = 0;
    cArray<uint32_t> m_streamOffsets;
    cArray<uint32_t> m_frequencies;
    cArray<cRIVertexBuffer*> m_vertexBuffers;   // counted
    cRIVertexDeclaration* m_declaration = nullptr;
    cArray<cRIUnpackBinding> m_unpack;
    cRIIndexBuffer* m_indexBuffer = nullptr;
    cArray<cString> m_samplerNames;
    cArray<cRITexture*> m_textures;   // counted
    cRIMaterial* m_material = nullptr;
    cRIMaterialPreset* m_preset = nullptr;
};
