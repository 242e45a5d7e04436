#pragma once
// c3DSubMesh: one drawable piece of geometry: a draw range over vertex and index buffers, a
// vertex declaration, a material with a preset, and textures bound to the material's samplers by
// sampler name (compared by bytes). Every value the render side needs is queued to its twin.
// Main thread only.
//
// Stream-frequency words: the low 30 bits a count, the top two bits indexed geometry
// (0x40000000) or per-instance data (0x80000000). State switches: 0x400 instanced (only then are
// frequencies kept), 0x800, 0x1000 shadow caster; all three are copied to the twin.

#include "engine/core/containers/array.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/geometry/vertex_declaration.h"
#include "engine/scene/texture/three_d_texture.h"

#include <cstdint>

inline constexpr uint32_t kSubMeshInstanced = 0x400;
inline constexpr uint32_t kSubMeshSecondSwitch = 0x800;
inline constexpr uint32_t kSubMeshShadowCaster = 0x1000;
inline constexpr uint32_t kStreamFrequencyCountMask = 0x3FFFFFFF;
inline constexpr uint32_t kUnpackNoUsage = 15;

// A texture bound to a sampler by name. The binding holds one reference on its texture: a copy
// shares the name and takes its own reference; assigning over a binding releases its old one.
class c3DSubMeshBinding {
public:
    c3DSubMeshBinding() = default;
    c3DSubMeshBinding(const cString& sampler, c3DTexture* texture);
    c3DSubMeshBinding(const c3DSubMeshBinding& other);
    c3DSubMeshBinding(c3DSubMeshBinding&& other) noexcept;
    c3DSubMeshBinding& operator=(const c3DSubMeshBinding& other);
    c3DSubMeshBinding& operator=(c3DSubMeshBinding&& other) noexcept;
    ~c3DSubMeshBinding();

    c3DTexture* Texture() const { return m_texture; }

    cString samplerName;

private:
    c3DTexture* m_texture = nullptr;   // counted
};

struct c3DSubMeshDesc {
    static constexpr int32_t kMaxVertexBuffers = 16;

    cString name;
    uint32_t topology = 0;
    uint32_t startVertex = 0;
    uint32_t numVertices = 0;
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
    int32_t drawOrder = 0;
    cObject* material = nullptr;
    cString presetName{"DefaultPreset"};
    cObject* indexBuffer = nullptr;
    uint32_t flags = 0;              // bit 0 instanced, bit 1 the second switch
    int32_t vertexBufferCount = 0;
    cObject* vertexBuffers[kMaxVertexBuffers] = {};
    uint32_t frequencies[kMaxVertexBuffers] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    cArray<c3DSubMeshBinding> bindings;
};

// One entry per vertex element of every vertex buffer, in stream and element order.
struct c3DUnpackEntry {
    float scale = 1.0f;
    float bias = 0.0f;
    uint32_t usage = kUnpackNoUsage;
    uint32_t usageIndex = 0;
};

class c3DSubMesh : public cNamedObject {
    BRISOLT_CLASS(c3DSubMesh, cNamedObject);

public:
    // Every value is stored and copied except the vertex declaration (rebuilt from the vertex
    // buffers at initialise) and the material (stored by name). A copy shares the buffers,
    // textures, declaration and material of its original.
    static void DeclareProperties(cClassRecord& record);

    c3DSubMesh();
    explicit c3DSubMesh(const c3DSubMeshDesc& desc);
    ~c3DSubMesh() override;

    // Made from the description in pool 5, set up and initialised; one reference for the caller,
    // null when the pool is exhausted. c3DEngine::CreateSubMesh forwards here; the libraries
    // below the engine call it directly.
    static c3DSubMesh* Create(const c3DSubMeshDesc& desc);

    // Makes the cell and queues the twin's creation.
    void SetupProperties(int flag) override;
    // Sends everything, then the twin's initialise and the state switches.
    void Init() override;
    void SetName(const cString& name) override;

    // Replaces the material and merges its samplers into the bindings (nothing of that for the
    // current material); either way the preset becomes "DefaultPreset".
    void SetMaterial(cObject* material);
    // Nothing for the empty name.
    virtual void SetMaterialByName(const cString& name);
    // Only with a material.
    virtual void SetMaterialPresetName(const cString& name);
    void SetTexture(const cString& samplerName, c3DTexture* texture);
    void SetTextureAt(c3DTexture* texture, int32_t index);
    c3DTexture* FindTexture(const cString& samplerName) const;
    void CollectMaterialSamplerNames(cArray<cString>& names) const;
    // The first frequency word's count; its top two bits are kept. Instanced sub-meshes only.
    void SetInstanceCount(uint32_t count);
    // The byte offset of vertex stream 1 (stream 0 keeps offset 0), queued to the twin.
    void SetStreamOffset(uint32_t value);
    void SetLodParams(const cArray<float2>& pairs, float scale);
    void SetShadowCaster(bool on);
    // Stores the level-of-detail scale and queues the LOD parameters (when there are any).
    void SetLodScale(float scale);
    // Queues the state switches to the twin.
    void SendFlags();

    cObject* Material() const { return m_material; }
    // Empty without a material.
    const cString& MaterialName() const;
    const cString& MaterialPresetName() const { return m_presetName; }
    int32_t BindingCount() const { return m_samplerNames.Count(); }
    const cString& SamplerNameAt(int32_t index) const { return m_samplerNames[index]; }
    // Null past the textures (a binding without one).
    c3DTexture* TextureAt(int32_t index) const;
    float LodScale() const { return m_lodScale; }
    const cArray<uint32_t>& Frequencies() const { return m_frequencies; }
    const cArray<c3DUnpackEntry>& UnpackList() const { return m_unpack; }
    const cArray<uint32_t>& StreamValues() const { return m_streamValues; }
    c3DVertexDeclaration* VertexDeclaration() const { return m_declaration; }
    int32_t VertexBufferCount() const { return m_vertexBuffers.Count(); }
    cObject* VertexBufferAt(int32_t index) const { return m_vertexBuffers[index]; }
    cObject* IndexBuffer() const { return m_indexBuffer; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    void SendAll();
    void SendBindings();
    void BuildVertexDeclaration();
    void MergeMaterialSamplers();
    void AppendBinding(const cString& samplerName, c3DTexture* texture);
    void RemoveBindingAt(int32_t index);
    // One texture slot per sampler name: names and textures set apart (a file, a copy, a tool)
    // can differ in count; missing textures read null, textures without a name are dropped.
    void MatchBindingCounts();
    void ReleaseDeclaration();

    uint32_t m_topology = 0;
    uint32_t m_startVertex = 0;
    uint32_t m_numVertices = 0;
    uint32_t m_startIndex = 0;
    uint32_t m_primitiveCount = 0;
    float m_uvMultiplier = 1.0f;
    cArray<float2> m_lodParams;
    float m_lodScale = 1.0f;
    int32_t m_drawOrder = 0;
    cArray<uint32_t> m_frequencies;
    cSPtrArray<cObject> m_vertexBuffers;
    cObject* m_indexBuffer = nullptr;        // counted
    cObject* m_material = nullptr;           // counted
    cString m_presetName;
    cArray<cString> m_samplerNames;
    cSPtrArray<c3DTexture> m_textures;       // null where a binding has no texture
    c3DVertexDeclaration* m_declaration = nullptr;   // counted
    cArray<uint32_t> m_streamValues;
    cArray<c3DUnpackEntry> m_unpack;
    cRIHandleCell* m_cell = nullptr;
};
