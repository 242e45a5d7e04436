/*
 * Packs particles into 48-byte instance vertices and owns the instance buffer and sub-mesh that
 * draw them. WriteParticleInstance fills one instance as twelve 4-byte slots. The vertex format
 * built in Create lays out the same twelve slots as position, packed colour and two four-float
 * groups. Create must succeed before Lock returns a mapping; a caller writes instances into that
 * mapping, then calls Unlock with the number written, which also sets how many instances the
 * sub-mesh draws. Release undoes Create and also runs from the destructor.
 */
#include "engine/effects/particle/particle_instances.h"

#include "engine/effects/effect_base.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/particle_record.h"
#include "engine/effects/quad_geometry.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/buffer_data_io.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_resource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kThreeFloats = 3;
constexpr uint32_t kFourFloats = 4;
constexpr uint32_t kFourBytes = 6;
constexpr uint32_t kPosition = 1;
constexpr uint32_t kColour = 11;
constexpr uint32_t kSortedFlag = 0x2;

// Truncates toward zero before clamping, so 127.9 gives 127, negatives give 0, and anything above
// 255 gives 255 instead of wrapping.
uint8_t ColourByte(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(value), 0, 255));
}

// Follows the item's display texture reference to its texture; null when it is unset or the object
// is not a texture resource.
c3DTexture* DisplayTexture(const cEffectItemBase& item)
{
    cObject* object = item.DisplayWrapper.Texture.object;
    return object != nullptr && object->IsA(cTextureResource::Class()) ? static_cast<cTextureResource*>(object)->Texture()
                                                                        : nullptr;
}

}  // namespace

void WriteParticleInstance(uint8_t* out, const cParticleRecord& record, bool span, float visibility, bool additive)
{
    // Twelve 4-byte slots make 48 bytes, the kParticleInstanceBytes copied out at the end.
    float floats[12];
    const float3& p = record.Pos.Position;
    floats[0] = p.x;
    floats[1] = p.y;
    floats[2] = p.z;
    const cColor& colour = record.Color.Color;
    // a folds visibility into the colour's alpha. Example: colour (200, 100, 50, 255) with
    // visibility 0.5 gives a = 0.5, bytes 100, 50 and 25, and alpha 127 (127.5 truncated).
    const float a = static_cast<float>(colour.channel[3]) * visibility / 255.0f;
    const uint8_t packed[4] = {ColourByte(colour.channel[0] * a), ColourByte(colour.channel[1] * a),
                               ColourByte(colour.channel[2] * a), additive ? uint8_t{0} : ColourByte(a * 255.0f)};
    // The four bytes are copied raw into slot 3, matching the colour element that Create declares
    // second.
    std::memcpy(&floats[3], packed, sizeof packed);
    const float width = record.Size.Width;
    const float height = record.Size.Height;
    // Spans store the axis scaled by height, so its length carries the span's extent, with width
    // after it; other kinds store roll, width, height and an unused zero.
    if (span) {
        const float3& axis = record.Axis.Axis;
        floats[4] = axis.x * height;
        floats[5] = axis.y * height;
        floats[6] = axis.z * height;
        floats[7] = width;
    } else {
        floats[4] = record.Roll.Angle;
        floats[5] = width;
        floats[6] = height;
        floats[7] = 0.0f;
    }
    // The UV output fills slots 8 to 11.
    std::memcpy(&floats[8], record.UV.Output, sizeof record.UV.Output);
    std::memcpy(out, floats, kParticleInstanceBytes);
}

bool cParticleQuads::Create(c3DNode& node, int32_t capacity, const cEffectItemBase& item)
{
    c3DEngine* engine = c3DEngine::Current();
    const cEffectServer* server = cEffectServer::Instance();
    // Fails without creating anything when a sub-mesh already exists or when capacity is zero or
    // negative.
    if (engine == nullptr || server == nullptr || server->QuadVertices() == nullptr || m_subMesh != nullptr ||
        capacity <= 0) {
        return false;
    }
    // Element order mirrors WriteParticleInstance: three position floats, the packed colour, then
    // the two four-float groups (slots 4–7 and 8–11).
    c3DVertexFormatDesc formatDesc;
    formatDesc.AddElement(kThreeFloats, kPosition);
    formatDesc.AddElement(kFourBytes, kColour);
    formatDesc.AddElement(kFourFloats, kVertexUsageTexCoord);
    formatDesc.AddElement(kFourFloats, kVertexUsageTexCoord);
    c3DVertexFormat* format = engine->GetVertexFormat(formatDesc);
    c3DVertexBufferDesc bufferDesc;
    bufferDesc.usage = kInstanceBufferUsage;
    bufferDesc.count = capacity;
    bufferDesc.SetFormat(format);
    // The reference from GetVertexFormat is dropped only after the buffer descriptor has taken the
    // format.
    if (format != nullptr) {
        format->Release();
    }
    m_instances = engine->CreateVertexBuffer(bufferDesc);
    // Only the buffer could have been made at this point, and it failed, so nothing needs undoing.
    if (m_instances == nullptr) {
        return false;
    }

    const cEffectItemBaseDisplayWrapper& display = item.DisplayWrapper;
    c3DSubMeshDesc desc;
    desc.name = item.GetName();
    desc.flags = kInstancedSubMesh | (display.Sorted ? kSortedFlag : 0);
    desc.topology = kQuadTopology;
    desc.numVertices = kQuadCorners;
    desc.primitiveCount = 2;
    // Two streams: the server's shared quad, with the capacity ORed into kIndexedGeometryData, and
    // this object's instance buffer.
    desc.vertexBufferCount = 2;
    desc.vertexBuffers[0] = server->QuadVertices();
    desc.frequencies[0] = kIndexedGeometryData | static_cast<uint32_t>(capacity);
    desc.vertexBuffers[1] = m_instances;
    desc.frequencies[1] = kOneInstanceDataElement;
    desc.indexBuffer = server->QuadIndices();
    // The material reference taken here is released after CreateSubMesh, whether or not that
    // succeeds.
    cMaterialResource* material = display.ShaderResource();
    desc.material = material != nullptr ? material->GetMaterial() : nullptr;
    desc.presetName = display.PresetName();
    // Bound to the "Diffuse" sampler only when the item has a texture resource.
    if (c3DTexture* texture = DisplayTexture(item)) {
        desc.bindings.PushBack(c3DSubMeshBinding(cString("Diffuse"), texture));
    }
    m_subMesh = engine->CreateSubMesh(desc);
    if (desc.material != nullptr) {
        desc.material->Release();
    }
    // Release drops the instance buffer; m_node is still null, so no node is touched.
    if (m_subMesh == nullptr) {
        Release();
        return false;
    }
    node.AddSubMesh(m_subMesh);
    m_node = &node;
    m_capacity = capacity;
    // Draws nothing until Unlock or SetInstanceCount supplies a count.
    m_subMesh->SetInstanceCount(0);
    return true;
}

void cParticleQuads::Release()
{
    // The sub-mesh is taken off its node only while the weak reference still resolves; a node that
    // is already gone is just forgotten. Every pointer is nulled, so a second call, such as the
    // destructor after an explicit Release, finds nothing left to release.
    if (m_subMesh != nullptr) {
        if (auto* node = static_cast<c3DNode*>(m_node.Get())) {
            node->RemoveSubMesh(m_subMesh);
        }
        m_subMesh->Release();
        m_subMesh = nullptr;
    }
    m_node = nullptr;
    if (m_instances != nullptr) {
        m_instances->Release();
        m_instances = nullptr;
    }
    m_capacity = 0;
}

uint8_t* cParticleQuads::Lock()
{
    // Maps all m_capacity instances, starting from the first, for writing.
    return m_instances != nullptr ? m_instances->Lock(kBufferLockWrite, 0, m_capacity) : nullptr;
}

void cParticleQuads::Unlock(int32_t count)
{
    if (m_instances != nullptr) {
        m_instances->Unlock(count);
    }
    // Runs even without a buffer; it then does nothing unless a sub-mesh exists.
    SetInstanceCount(count);
}

void cParticleQuads::SetInstanceCount(int32_t count)
{
    if (m_subMesh != nullptr) {
        m_subMesh->SetInstanceCount(static_cast<uint32_t>(count));
    }
}
