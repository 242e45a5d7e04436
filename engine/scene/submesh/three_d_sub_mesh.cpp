/*
 * Implements c3DSubMesh, a game-side draw unit. It holds vertex buffers, an index buffer, a
 * material and sampler-texture bindings, and mirrors them to a render-side twin in a handle cell
 * through commands on the current render queue. SetupProperties allocates the cell and queues its
 * creation. Init sends the full state, building a vertex declaration first, then queues
 * initialisation and flags; later setters send only what changed. Commands are queued only when a
 * queue is current and a cell exists. Buffers and materials are reached only through the
 * SubMeshLinks functions, and sampler names and textures are two parallel arrays.
 */
#include "engine/scene/submesh/three_d_sub_mesh.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/counted_slot.h"
#include "engine/core/object/made_object.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/render/commands/sub_mesh_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/submesh/sub_mesh_links.h"

#include <cstring>
#include <utility>

BRISOLT_REGISTER_CLASS(c3DSubMesh);

namespace {

// The preset that SetMaterial falls back to after any material change.
const cString kDefaultPreset("DefaultPreset");

// This may be null; each command site checks it.
cRC3DToRI* Queue()
{
    return cRC3DToRI::Current();
}

// Held returns its argument after taking a reference, so it can be used inside constructor
// initialiser lists.
template <typename T>
T* Held(T* object)
{
    if (object != nullptr)
        object->AddRef();
    return object;
}

template <typename T>
void Drop(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// The comparison is byte-exact and case-sensitive. Lengths are compared first, so memcmp never
// reads past the shorter text.
bool SameName(const cString& a, const cString& b)
{
    return a.Length() == b.Length() && std::memcmp(a.Text(), b.Text(), static_cast<size_t>(a.Length())) == 0;
}

}  // namespace

// The binding holds its own counted reference to the texture.
c3DSubMeshBinding::c3DSubMeshBinding(const cString& sampler, c3DTexture* texture) : samplerName(sampler)
{
    ReplaceCounted(m_texture, texture);
}

c3DSubMeshBinding::c3DSubMeshBinding(const c3DSubMeshBinding& other) : c3DSubMeshBinding(other.samplerName, other.m_texture)
{
}

// The moved-from binding is left without a texture, so its destructor releases nothing.
c3DSubMeshBinding::c3DSubMeshBinding(c3DSubMeshBinding&& other) noexcept
    : samplerName(std::move(other.samplerName)), m_texture(std::exchange(other.m_texture, nullptr))
{
}

c3DSubMeshBinding& c3DSubMeshBinding::operator=(const c3DSubMeshBinding& other)
{
    samplerName = other.samplerName;
    ReplaceCounted(m_texture, other.m_texture);
    return *this;
}

c3DSubMeshBinding& c3DSubMeshBinding::operator=(c3DSubMeshBinding&& other) noexcept
{
    // Without this check, a self-move would release the texture it then keeps.
    if (this != &other) {
        samplerName = std::move(other.samplerName);
        ReleaseCounted(m_texture);
        m_texture = std::exchange(other.m_texture, nullptr);
    }
    return *this;
}

c3DSubMeshBinding::~c3DSubMeshBinding()
{
    ReleaseCounted(m_texture);
}

// These names are the stored property names. The vertex declaration is not stored because
// BuildVertexDeclaration remakes it from the buffers. The material object is not stored either: it
// travels through the MaterialName property, whose getter reads the material's name and whose
// setter loads a material by that name.
void c3DSubMesh::DeclareProperties(cClassRecord& record)
{
    using C = c3DSubMesh;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("PrimitiveTopology", &C::m_topology);
    declare.Add<cPropertyU32>("StartVertex", &C::m_startVertex);
    declare.Add<cPropertyU32>("NumVertices", &C::m_numVertices);
    declare.Add<cPropertyU32>("StartIndex", &C::m_startIndex);
    declare.Add<cPropertyU32>("PrimitiveCount", &C::m_primitiveCount);
    declare.Add<cPropertyFloat>("UVmultiplier", &C::m_uvMultiplier);
    declare.Add<cPropertyFloat2Array>("LodParams", &C::m_lodParams);
    declare.Add<cPropertyU32Array>("VertexBufferFrequencies", &C::m_frequencies);
    declare.Add<cPropertySPtrArray>("VertexBuffers", &C::m_vertexBuffers).Flag(kPropAttrSharedReference);
    declare.Add<cPropertySPtr>("IndexBuffer", &C::m_indexBuffer).Flag(kPropAttrSharedReference);
    declare.Add<cPropertyString>("MaterialName", &C::MaterialName, &C::SetMaterialByName);
    declare.Add<cPropertyString>("MaterialPresetName", &C::m_presetName, &C::SetMaterialPresetName);
    declare.Add<cPropertyStringArray>("SamplerNames", &C::m_samplerNames);
    declare.Add<cPropertySPtrArray>("Textures", &C::m_textures).Flag(kPropAttrSharedReference);
    declare.Add<cPropertySPtr>("VertexDeclaration", &C::m_declaration)
        .Flag(kPropAttrSharedReference)
        .Flag(kPropAttrNotStored);
    declare.Add<cPropertySPtr>("Material", &C::m_material).Flag(kPropAttrSharedReference).Flag(kPropAttrNotStored);
}

c3DSubMesh::c3DSubMesh()
{
    cNamedObject::SetName("Default3DSubMesh");
}

c3DSubMesh::c3DSubMesh(const c3DSubMeshDesc& desc)
    : m_topology(desc.topology),
      m_startVertex(desc.startVertex),
      m_numVertices(desc.numVertices),
      m_startIndex(desc.startIndex),
      m_primitiveCount(desc.primitiveCount),
      m_drawOrder(desc.drawOrder),
      m_indexBuffer(Held(desc.indexBuffer)),
      m_material(Held(desc.material)),
      m_presetName(desc.presetName)
{
    cNamedObject::SetName(desc.name);
    // Description bit 0x1 turns on instancing and bit 0x2 the second switch.
    if ((desc.flags & 0x1) != 0)
        SetFlags(kSubMeshInstanced);
    if ((desc.flags & 0x2) != 0)
        SetFlags(kSubMeshSecondSwitch);
    // At most kMaxVertexBuffers buffers are taken; any beyond that are ignored.
    const int32_t buffers = desc.vertexBufferCount < c3DSubMeshDesc::kMaxVertexBuffers ? desc.vertexBufferCount
                                                                                         : c3DSubMeshDesc::kMaxVertexBuffers;
    for (int32_t i = 0; i < buffers; ++i) {
        m_vertexBuffers.PushBack(desc.vertexBuffers[i]);
        // Frequencies are kept only for instanced meshes; otherwise the array stays empty and
        // SetInstanceCount does nothing.
        if (HasFlags(kSubMeshInstanced))
            m_frequencies.PushBack(desc.frequencies[i]);
    }
    for (const c3DSubMeshBinding& binding : desc.bindings)
        AppendBinding(binding.samplerName, binding.Texture());
    // Samplers are merged only when there are bindings or material samplers to order.
    const c3DMaterialDesc* material = SubMeshLinks().materialDesc(m_material);
    if (material != nullptr && (desc.bindings.Count() > 0 || material->samplerCount > 0))
        MergeMaterialSamplers();
}

c3DSubMesh* c3DSubMesh::Create(const c3DSubMeshDesc& desc)
{
    return MakeInitialised<c3DSubMesh>(5, desc);
}

c3DSubMesh::~c3DSubMesh()
{
    // With a queue, the twin is destroyed by a queued command; without one, it is released and its
    // cell freed at once.
    if (m_cell != nullptr) {
        if (cRC3DToRI* queue = Queue())
            EnqueueDestroySubMesh(*queue, m_cell);
        else
            ReleaseTwinAndFreeCell(m_cell);
    }
    Drop(m_material);
    m_textures.Clear();
    Drop(m_indexBuffer);
    ReleaseDeclaration();
}

void c3DSubMesh::SetupProperties(int flag)
{
    cNamedObject::SetupProperties(flag);
    // After loading, the texture array is sized to match the sampler names before anything indexes
    // it.
    MatchBindingCounts();
    // A sub-mesh gets only one cell; setting up again neither allocates nor creates a second one.
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateSubMesh(*queue, m_cell, GetName());
}

void c3DSubMesh::Init()
{
    cNamedObject::Init();
    // The full state goes out before the initialise command, so the twin is complete when it is
    // initialised.
    SendAll();
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueInitializeSubMesh(*queue, m_cell);
    SendFlags();
}

void c3DSubMesh::SendFlags()
{
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr) {
        const uint32_t switches = Header() & (kSubMeshInstanced | kSubMeshSecondSwitch | kSubMeshShadowCaster);
        EnqueueSetSubMeshFlags(*queue, m_cell, switches >> 10);
    }
}

void c3DSubMesh::SendAll()
{
    // The declaration is built before the queue check, so the sub-mesh has it even without a
    // renderer.
    BuildVertexDeclaration();
    cRC3DToRI* queue = Queue();
    if (queue == nullptr || m_cell == nullptr)
        return;
    const cSubMeshLinks& links = SubMeshLinks();
    EnqueueSetSubMeshName(*queue, m_cell, GetName());
    EnqueueSetSubMeshOrderValue(*queue, m_cell, m_drawOrder);
    EnqueueSetSubMeshDrawRange(*queue, m_cell,
                               cRIDrawRange{m_topology, m_startVertex, m_numVertices, m_startIndex, m_primitiveCount,
                                            m_uvMultiplier});
    if (m_lodParams.Count() > 0)
        EnqueueSetSubMeshLodParams(*queue, m_cell, m_lodScale, &m_lodParams[0].x, m_lodParams.Count());
    cArray<cRIHandleCell*> bufferCells;
    // The cells follow the buffer order, which is also the order of the frequencies and the
    // declaration streams.
    for (cObject* buffer : m_vertexBuffers)
        bufferCells.PushBack(links.renderCell(buffer));
    cArray<cRIUnpackDesc> unpack;
    for (const c3DUnpackEntry& entry : m_unpack)
        unpack.PushBack(cRIUnpackDesc{entry.scale, entry.bias, entry.usage, entry.usageIndex});
    EnqueueSetSubMeshBuffers(*queue, m_cell, bufferCells.Data(), bufferCells.Count(), m_frequencies.Data(),
                             m_frequencies.Count(), m_declaration != nullptr ? m_declaration->RenderCell() : nullptr,
                             unpack.Data(), unpack.Count());
    if (m_indexBuffer != nullptr)
        EnqueueSetSubMeshIndexBuffer(*queue, m_cell, links.renderCell(m_indexBuffer));
    if (BindingCount() > 0)
        SendBindings();
    EnqueueSetSubMeshMaterial(*queue, m_cell, links.renderCell(m_material));
    EnqueueSetSubMeshMaterialPreset(*queue, m_cell, m_presetName);
}

void c3DSubMesh::SendBindings()
{
    cRC3DToRI* queue = Queue();
    if (queue == nullptr || m_cell == nullptr)
        return;
    // Matching the counts first means both arrays go out with the same length; an empty texture
    // slot sends a null cell.
    MatchBindingCounts();
    cArray<cRIHandleCell*> cells;
    for (int32_t i = 0; i < m_textures.Count(); ++i)
        cells.PushBack(m_textures[i] != nullptr ? m_textures[i]->RenderCell() : nullptr);
    EnqueueSetSubMeshTextures(*queue, m_cell, m_samplerNames.Data(), m_samplerNames.Count(), cells.Data(), cells.Count());
}

void c3DSubMesh::SetName(const cString& name)
{
    cNamedObject::SetName(name);
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueSetSubMeshName(*queue, m_cell, name);
}

void c3DSubMesh::SetMaterial(cObject* material)
{
    if (material != m_material) {
        // The new material is referenced before the old one is dropped, so passing the current
        // material is harmless; the equality check skips that case anyway.
        Held(material);
        Drop(m_material);
        m_material = material;
        if (m_material != nullptr)
            MergeMaterialSamplers();
        if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
            EnqueueSetSubMeshMaterial(*queue, m_cell, SubMeshLinks().renderCell(m_material));
    }
    // The preset is reset even when the material did not change; with no material the preset call
    // does nothing.
    SetMaterialPresetName(kDefaultPreset);
}

const cString& c3DSubMesh::MaterialName() const
{
    // A static empty string keeps the returned reference valid when there is no material.
    static const cString empty;
    const c3DMaterialDesc* material = SubMeshLinks().materialDesc(m_material);
    return material != nullptr ? material->name : empty;
}

void c3DSubMesh::SetMaterialByName(const cString& name)
{
    // An empty name is ignored, so loading an empty MaterialName keeps the current material.
    if (name.IsEmpty())
        return;
    cObject* material = SubMeshLinks().materialByName(name);
    SetMaterial(material);
    // materialByName returns one reference for the caller. SetMaterial takes its own, so this one
    // is given back.
    if (material != nullptr)
        material->Release();
}

void c3DSubMesh::SetMaterialPresetName(const cString& name)
{
    if (m_material == nullptr)
        return;
    m_presetName = name;
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueSetSubMeshMaterialPreset(*queue, m_cell, name);
}

void c3DSubMesh::AppendBinding(const cString& samplerName, c3DTexture* texture)
{
    m_samplerNames.PushBack(samplerName);
    m_textures.PushBack(texture);
}

void c3DSubMesh::MatchBindingCounts()
{
    // The sampler names decide the binding count; textures are cut off or padded to match.
    if (m_textures.Count() != m_samplerNames.Count())
        m_textures.Resize(m_samplerNames.Count());
}

c3DTexture* c3DSubMesh::TextureAt(int32_t index) const
{
    return index >= 0 && index < m_textures.Count() ? m_textures[index] : nullptr;
}

// The last binding moves into the gap.
void c3DSubMesh::RemoveBindingAt(int32_t index)
{
    // The last binding moves into the gap. Example: removing binding 0 of a, b, c leaves c, b. The
    // index must be in range and at least one binding must exist.
    const int32_t last = BindingCount() - 1;
    if (index != last) {
        m_samplerNames[index] = m_samplerNames[last];
        m_textures.SetAt(index, m_textures[last]);
    }
    m_samplerNames.SetCount(last);
    m_textures.Resize(last);
}

void c3DSubMesh::SetTexture(const cString& samplerName, c3DTexture* texture)
{
    MatchBindingCounts();
    bool found = false;
    // Only the first binding with an exactly equal name is replaced.
    for (int32_t i = 0; i < BindingCount() && !found; ++i) {
        if (SameName(m_samplerNames[i], samplerName)) {
            m_textures.SetAt(i, texture);
            found = true;
        }
    }
    if (!found)
        AppendBinding(samplerName, texture);
    SendBindings();
}

void c3DSubMesh::SetTextureAt(c3DTexture* texture, int32_t index)
{
    MatchBindingCounts();
    // An index out of range changes nothing and sends nothing.
    if (index < 0 || index >= BindingCount())
        return;
    m_textures.SetAt(index, texture);
    SendBindings();
}

c3DTexture* c3DSubMesh::FindTexture(const cString& samplerName) const
{
    for (int32_t i = 0; i < BindingCount(); ++i) {
        if (SameName(m_samplerNames[i], samplerName))
            return TextureAt(i);
    }
    return nullptr;
}

void c3DSubMesh::CollectMaterialSamplerNames(cArray<cString>& names) const
{
    const c3DMaterialDesc* material = SubMeshLinks().materialDesc(m_material);
    if (material == nullptr)
        return;
    // Flagged samplers are left out of the list.
    for (int32_t i = 0; i < material->samplerCount && i < c3DMaterialDesc::kMaxSamplers; ++i) {
        if (!material->samplers[i].flag)
            names.PushBack(material->samplers[i].name);
    }
}

void c3DSubMesh::MergeMaterialSamplers()
{
    const c3DMaterialDesc* material = SubMeshLinks().materialDesc(m_material);
    if (material == nullptr)
        return;
    MatchBindingCounts();
    const int32_t samplers = material->samplerCount < c3DMaterialDesc::kMaxSamplers ? material->samplerCount
                                                                                      : c3DMaterialDesc::kMaxSamplers;
    // A material sampler with no matching binding keeps a null here and is inserted with no
    // texture. The references taken in the loop keep each texture alive while its binding is
    // removed.
    c3DTexture* found[c3DMaterialDesc::kMaxSamplers] = {};
    for (int32_t s = 0; s < samplers; ++s) {
        for (int32_t i = 0; i < BindingCount(); ++i) {
            if (SameName(m_samplerNames[i], material->samplers[s].name)) {
                found[s] = Held(m_textures[i]);
                RemoveBindingAt(i);
                break;
            }
        }
    }
    // Inserting from the last sampler down to the first at position 0 leaves the material's
    // samplers at the front in material order. Example: samplers A and B over bindings x, A give
    // A, B, x.
    for (int32_t s = samplers - 1; s >= 0; --s) {
        m_samplerNames.Insert(0, material->samplers[s].name);
        m_textures.InsertAt(0, found[s]);
        // The temporary reference from the search is given back once the texture is in the array
        // again.
        Drop(found[s]);
    }
    SendBindings();
}

void c3DSubMesh::SetInstanceCount(uint32_t count)
{
    // A sub-mesh that is not instanced has no frequencies, so the call does nothing.
    if (m_frequencies.Count() == 0)
        return;
    // Only the count bits of stream 0 are replaced; its other bits are kept.
    m_frequencies[0] = (m_frequencies[0] & ~kStreamFrequencyCountMask) | (count & kStreamFrequencyCountMask);
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueSetStreamFrequency(*queue, m_cell, 0, m_frequencies[0]);
}

void c3DSubMesh::SetStreamOffset(uint32_t value)
{
    // On first use the array grows to at least two entries, or to the vertex-buffer count, and
    // stream 0's value is set to 0.
    if (m_streamValues.Count() <= 1) {
        m_streamValues.SetCount(m_vertexBuffers.Count() > 2 ? m_vertexBuffers.Count() : 2);
        m_streamValues[0] = 0;
    }
    m_streamValues[1] = value;
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueSetSubMeshStreamOffset(*queue, m_cell, 1, value);
}

void c3DSubMesh::SetLodParams(const cArray<float2>& pairs, float scale)
{
    // Nothing is sent here; the new values go out with the next SendAll, whereas SetLodScale sends
    // at once.
    m_lodParams = pairs;
    m_lodScale = scale;
}

void c3DSubMesh::SetLodScale(float scale)
{
    m_lodScale = scale;
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr && m_lodParams.Count() > 0)
        EnqueueSetSubMeshLodParams(*queue, m_cell, m_lodScale, &m_lodParams[0].x, m_lodParams.Count());
}

void c3DSubMesh::SetShadowCaster(bool on)
{
    // The flag only reaches the twin at the next SendFlags.
    if (on)
        SetFlags(kSubMeshShadowCaster);
    else
        ClearFlags(kSubMeshShadowCaster);
}

void c3DSubMesh::ReleaseDeclaration()
{
    Drop(m_declaration);
}

void c3DSubMesh::BuildVertexDeclaration()
{
    ReleaseDeclaration();
    const cSubMeshLinks& links = SubMeshLinks();
    c3DVertexDeclarationDesc desc;
    // Each element gets its index among the elements of the same usage, so two texture-coordinate
    // elements get 0 and 1.
    uint32_t usageCounters[kVertexUsageCount] = {};
    for (cObject* buffer : m_vertexBuffers) {
        c3DVertexFormat* format = links.vertexFormat(buffer);
        // A buffer with no format still takes a stream slot, so stream numbers follow the buffer
        // order.
        if (desc.streamCount < c3DVertexDeclarationDesc::kMaxStreams)
            desc.formats[desc.streamCount++] = format;
        if (format == nullptr)
            continue;
        desc.elementCount += format->ElementCount();
        for (int32_t e = 0; e < format->ElementCount(); ++e) {
            c3DUnpackEntry entry;
            entry.usage = format->Element(e).usage;
            if (entry.usage < kVertexUsageCount)
                entry.usageIndex = usageCounters[entry.usage]++;
            // When the buffer has no unpack value, the result is ignored and the entry keeps the
            // scale and bias it was built with.
            links.unpackValue(buffer, e, entry.scale, entry.bias);
            m_unpack.PushBack(entry);
        }
    }
    m_declaration = new (14) c3DVertexDeclaration(desc);
    if (m_declaration == nullptr)
        return;
    // This reference is held until ReleaseDeclaration, which runs at the next build and in the
    // destructor.
    m_declaration->AddRef();
    m_declaration->SetupProperties(0);
}
