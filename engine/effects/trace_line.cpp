/*
 * Runs the trail effect item. The template declares its editable properties and requires a
 * texture. When the running item joins the effect's model, it builds a triangle-strip sub-mesh
 * over a dynamic vertex buffer with two vertices per ring slot. OnMatrixChanged adds nodes into a
 * ring addressed by NodeStart and NodeCount. Step ages the nodes, advances the texture phase and
 * writes the vertices into a buffer it locks and keeps in m_mapping. Update then checks the bounds
 * found by that write against the cameras, sets the draw range, fades the model near its end and
 * unlocks the written part.
 */
#include "engine/effects/trace_line.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/effects/effect_random.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/render/commands/sub_mesh_commands.h"
#include "engine/render/culling/frustum.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/buffer_data_io.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_resource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

BRISOLT_REGISTER_CLASS(cTraceLineBase);
BRISOLT_REGISTER_CLASS(cTraceLine);

namespace {

// Every Step counts as one tick of this length, whatever frame count it gets. LifeFrames also
// counts 60 per second (NodeLifeSpan * 60).
constexpr float kTick = 1.0f / 60.0f;
constexpr uint32_t kFourFloats = 4;
constexpr uint32_t kPosition = 1;
constexpr uint32_t kDynamicUsage = 9;
constexpr uint32_t kTriangleStrip = 5;
constexpr int32_t kUnseenLifeFrames = 4;
// Update scales the model colour by LifeFrames * 0.05 below this count, so the factor reaches 1
// exactly at 20 frames.
constexpr int32_t kFadeFrames = 20;
// Measured from the newest fixed node (the one before the head), not from the head itself.
constexpr float kMinimumMove = 0.01f;
// Keeps WidthFactor above zero. With RandomFactor 1, a draw of -1 would otherwise give a zero
// section length, and the divisions in OnMatrixChanged and WriteVertices would no longer be
// finite.
constexpr float kMinimumWidthFactor = 0.01f;
// A jump of more sections than this counts as this many, so the node numbers never run over.
constexpr float kMostSectionsPerMove = 65536.0f;

// Returns false for a null object or for one that is not a 3D camera. A sphere that only crosses a
// frustum plane still counts as seen, since only kSphereOutside is rejected.
bool SeesSphere(const cObject* object, const float3& centre, float radiusSq)
{
    if (object == nullptr || !object->IsA(c3DCamera::Class())) {
        return false;
    }
    cPlaneSet planes;
    ExtractFrustumPlanes(static_cast<const c3DCamera*>(object)->ViewProjection(), planes);
    return ClassifySphereSquared(centre, planes, radiusSq) != kSphereOutside;
}

// Queues the range on the current render command queue, and does nothing without a queue or
// sub-mesh. A range of zero vertices hides the strip while the sub-mesh stays on the model.
void SetDrawRange(c3DSubMesh* subMesh, int32_t vertices, int32_t primitives)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (queue != nullptr && subMesh != nullptr) {
        cRIDrawRange range;
        range.topology = kTriangleStrip;
        range.numVertices = static_cast<uint32_t>(vertices);
        range.primitiveCount = static_cast<uint32_t>(primitives);
        EnqueueSetSubMeshDrawRange(*queue, subMesh->RenderCell(), range);
    }
}

}  // namespace

void cTraceLineBase::DeclareProperties(cClassRecord& record)
{
    using C = cTraceLineBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Horizontal", &C::Horizontal)
        .Help("true: trace line faces upwards; false: trace line faces the camera");
    declare.Add<cPropertyFloat>("SectionLength", &C::SectionLength).Range(0.01, 1000);
    declare.Add<cPropertyFloat>("NodeLifeSpan", &C::NodeLifeSpan).Range(0.01, 3600);
    declare.Add<cPropertyFloat>("Width", &C::Width).Range(0.01, 1000);
    declare.Add<cPropertyFloat>("WidthEnd", &C::WidthEnd).Range(0.01, 1000);
    declare.Add<cPropertyFloat>("MeterPerTile", &C::MeterPerTile).Range(0.01, 1000);
    // The ring size. JoinModel sizes the vertex buffer once from it at two vertices per node, e.g.
    // 64 nodes give 128 vertices.
    declare.Add<cPropertyInt>("MaxNodeCount", &C::MaxNodeCount).Range(1, 1024);
    // The number of texture bands along V. WriteVertices divides V by it, and Step stops or wraps
    // the phase at it.
    declare.Add<cPropertyInt>("AnimPhaseCount", &C::AnimPhaseCount).Range(1, 256);
    declare.Add<cPropertyFloat>("AnimSpeed", &C::AnimSpeed).Range(0.01, 1000);
    // JoinModel draws WidthFactor from 1 plus or minus this value, and that factor scales both the
    // width and the section length.
    declare.Add<cPropertyFloat>("RandomFactor", &C::RandomFactor).Help("Size random factor").Range(0, 1);
    declare.Add<cPropertyBool>("LoopingAnimation", &C::LoopingAnimation);
}

bool cTraceLineBase::Validate(cString& problems) const
{
    if (!DisplayWrapper.HasTexture()) {
        problems.AppendCStr("no texture set. ");
        return false;
    }
    return true;
}

// The sub-mesh is taken off the model first, when the effect and model still exist. Only then are
// the item's counted references to the sub-mesh and the buffer given back.
cTraceLine::~cTraceLine()
{
    if (m_subMesh != nullptr) {
        const cEffect* effect = Effect();
        if (c3DNode* model = effect != nullptr ? effect->Model() : nullptr) {
            model->RemoveSubMesh(m_subMesh);
        }
        m_subMesh->Release();
    }
    if (m_vertices != nullptr) {
        m_vertices->Release();
    }
}

void cTraceLine::Init()
{
    cEffectItem::Init();
    const cTraceLineBase* base = Template();
    // A node count outside the limits (a file may hold any) is brought within them.
    Nodes.SetCount(base != nullptr ? std::clamp(base->MaxNodeCount, 1, 1024) : 1);
    // OnMatrixChanged replaces this short count with the full node life at the first real move.
    LifeFrames = kUnseenLifeFrames;
}

void cTraceLine::JoinModel()
{
    const cTraceLineBase* base = Template();
    const cEffect* effect = Effect();
    c3DEngine* engine = c3DEngine::Current();
    c3DNode* model = effect != nullptr ? effect->Model() : nullptr;
    // Joining twice is a no-op once the sub-mesh exists, so a second buffer is never made. The
    // template, model and engine are all required.
    if (base == nullptr || model == nullptr || engine == nullptr || m_subMesh != nullptr) {
        return;
    }
    const cEffectItemBaseDisplayWrapper& display = base->DisplayWrapper;
    c3DSubMeshDesc desc;
    desc.name = cString("TracerMesh");
    desc.topology = kTriangleStrip;
    const char* material = "common/render/materials/effect/fx_tracer.mat";
    // Horizontal takes precedence over Distort. The ZEnabled preset applies only to the distort
    // material; the plain tracer is the fallback.
    if (base->Horizontal) {
        material = "common/render/materials/effect/fx_tracer_skidmark.mat";
    } else if (display.Distort) {
        material = "common/render/materials/effect/fx_tracer_distort.mat";
        if (display.ZEnabled) {
            desc.presetName = cString("ZEnabledPreset");
        }
    }
    desc.material = engine->GetMaterial(cString(material));
    cObject* texture = display.Texture.object;
    // The texture is bound as "Diffuse" only when the display's object is a texture resource with
    // a loaded texture. Otherwise the sub-mesh gets no binding.
    if (texture != nullptr && texture->IsA(cTextureResource::Class()) &&
        static_cast<cTextureResource*>(texture)->Texture() != nullptr) {
        desc.bindings.PushBack(c3DSubMeshBinding(cString("Diffuse"), static_cast<cTextureResource*>(texture)->Texture()));
    }
    c3DVertexFormatDesc formatDesc;
    // Four elements of four floats each, one position and three texture coordinates, make up 16
    // floats. This must match kVertexFloats and the values array in WriteVertices.
    formatDesc.AddElement(kFourFloats, kPosition);
    for (int i = 0; i < 3; ++i) {
        formatDesc.AddElement(kFourFloats, kVertexUsageTexCoord);
    }
    c3DVertexFormat* format = engine->GetVertexFormat(formatDesc);
    c3DVertexBufferDesc bufferDesc;
    bufferDesc.usage = kDynamicUsage;
    // The buffer is sized here and never again, so the ring count from Init must not change after
    // joining.
    bufferDesc.count = 2 * Nodes.Count();
    bufferDesc.SetFormat(format);
    if (format != nullptr) {
        format->Release();
    }
    m_vertices = engine->CreateVertexBuffer(bufferDesc);
    // If the buffer fails, no sub-mesh is made. Step then returns before locking, and SetDrawRange
    // skips the null sub-mesh.
    if (m_vertices != nullptr) {
        desc.vertexBufferCount = 1;
        desc.vertexBuffers[0] = m_vertices;
        desc.numVertices = static_cast<uint32_t>(bufferDesc.count);
        m_subMesh = engine->CreateSubMesh(desc);
    }
    // The material reference from GetMaterial is given back once the sub-mesh has been created
    // from the descriptor.
    if (desc.material != nullptr) {
        desc.material->Release();
    }
    if (m_subMesh != nullptr) {
        model->AddSubMesh(m_subMesh);
    }
    NodeCount = 0;
    NodeStart = 0;
    // With RandomFactor 0.2 the factor lies in 0.8..1.2; with RandomFactor 1 a draw of 0 is raised
    // to 0.01.
    WidthFactor = std::max(kMinimumWidthFactor, 1.0f + RandomBetween(-base->RandomFactor, base->RandomFactor));
    AnimTime = 0.0f;
    // With no nodes, Step only zeroes the counts, or marks the item Finished when finishing, so
    // the draw range starts empty.
    Step(0);
}

void cTraceLine::OnMatrixChanged()
{
    const cTraceLineBase* base = Template();
    const cEffect* effect = Effect();
    // A finishing trail takes no new nodes and only shrinks as its nodes age out.
    if (base == nullptr || effect == nullptr || Finishing) {
        return;
    }
    const float3 p = Mat4x3Column(effect->Matrix, 3);
    // Exact repeats of the last position are ignored and do not renew LifeFrames.
    if (p.x == LastPosition.x && p.y == LastPosition.y && p.z == LastPosition.z) {
        return;
    }
    LastPosition = p;
    // Every real move renews the lifetime in frames, e.g. NodeLifeSpan 10 gives 600.
    LifeFrames = static_cast<int32_t>(base->NodeLifeSpan * 60.0f);
    // The first two positions fill slots 0 and 1 directly. The second becomes the head, which
    // later moves in place.
    if (NodeCount < 2) {
        Node(NodeCount) = {p, base->NodeLifeSpan};
        NodeCount += 1;
        return;
    }
    // b is the newest fixed node. The head at NodeCount - 1 is overwritten by each move, so
    // distances are taken from b.
    const float3 b = Node(NodeCount - 2).position;
    const float d = Length(p - b);
    if (d < kMinimumMove) {
        return;
    }
    const float section = base->SectionLength * WidthFactor;
    // n whole sections fit between b and p. With n = 0 the loop writes nothing and the head at
    // NodeCount - 1 is rewritten in place. Example with section 1: nodes {0, 0.8} and a move to
    // 3.5 give n = 3, nodes 1, 2, 3 written over slots 1..3, and the head 3.5 in slot 4.
    const int32_t n = static_cast<int32_t>(std::min(d / section, kMostSectionsPerMove));
    const float3 step = (p - b) * (section / d);
    // Only the nodes that the ring keeps are written: a long move costs a ring's worth at most.
    for (int32_t k = std::max(1, n - Nodes.Count() + 2); k <= n; ++k) {
        Node(NodeCount - 2 + k) = {b + step * static_cast<float>(k), base->NodeLifeSpan};
    }
    Node(NodeCount - 1 + n) = {p, base->NodeLifeSpan};
    NodeCount += n;
    // Overflow drops the oldest nodes by advancing NodeStart, which is never wrapped; indexing
    // takes it modulo the ring size.
    if (NodeCount > Nodes.Count()) {
        NodeStart += NodeCount - Nodes.Count();
        NodeCount = Nodes.Count();
    }
}

void cTraceLine::Step(int32_t)
{
    // The counts are zeroed first, so any early return leaves an empty draw range for Update.
    VertexCount = 0;
    PrimitiveCount = 0;
    const cTraceLineBase* base = Template();
    const cEffect* effect = Effect();
    // A finishing trail with fewer than two nodes left ends here.
    if (Finishing && NodeCount < 2) {
        Finished = true;
        return;
    }
    if (NodeCount < 2 || base == nullptr || effect == nullptr || effect->Model() == nullptr) {
        return;
    }
    const int32_t phases = std::max(base->AnimPhaseCount, 1);
    // AnimTime advances AnimSpeed phases per second. Without looping it holds at the last band,
    // e.g. with 4 phases and speed 60 it gains 1 per tick and stays at 3.
    AnimTime += base->AnimSpeed * kTick;
    if (!base->LoopingAnimation) {
        AnimTime = std::min(AnimTime, static_cast<float>(phases - 1));
    }
    const int32_t phase = static_cast<int32_t>(AnimTime);
    // current wraps when looping. frac is the blend toward the next phase, which wraps to 0
    // through the modulo below even without looping.
    const int32_t current = phase % phases;
    const float frac = AnimTime - static_cast<float>(phase);

    int32_t expired = 0;
    // Nodes are written with full life, and the head's life is renewed on each move, so life never
    // decreases from oldest to newest. The expired nodes are therefore exactly the first expired
    // ones, and advancing NodeStart by their count drops them.
    for (int32_t k = 0; k < NodeCount; ++k) {
        cNode& node = Node(k);
        node.life -= kTick;
        expired += node.life <= 0.0f ? 1 : 0;
    }
    NodeStart += expired;
    NodeCount -= expired;
    VertexCount = 2 * NodeCount;
    // A strip of N node pairs has 2N-2 triangles, e.g. 5 nodes give 10 vertices and 8 triangles,
    // and one node gives none.
    PrimitiveCount = std::max(2 * NodeCount - 2, 0);
    if (NodeCount < 1 || m_vertices == nullptr) {
        return;
    }
    // The whole buffer is locked once and held until Update unlocks it. A second Step before that
    // rewrites the same mapping.
    if (m_mapping == nullptr) {
        m_mapping = reinterpret_cast<float*>(m_vertices->Lock(kBufferLockWrite, 0, m_vertices->ElementCount()));
    }
    if (m_mapping != nullptr) {
        WriteVertices(m_mapping, frac, current, (current + 1) % phases);
    }
}

void cTraceLine::WriteVertices(float* out, float frac, int32_t current, int32_t next)
{
    const cTraceLineBase& base = *Template();
    const float phases = static_cast<float>(std::max(base.AnimPhaseCount, 1));
    // U per section, e.g. SectionLength 1, MeterPerTile 1 and WidthFactor 1 give 1.
    const float tile = base.SectionLength / (base.MeterPerTile * WidthFactor);
    // Starting U from the absolute index NodeStart gives node j the value j * tile modulo 1. A
    // node keeps its U while older nodes are dropped.
    float u = std::fmod(static_cast<float>(NodeStart) * tile, 1.0f);
    const cColor& colour = base.DisplayWrapper.GetColor();
    // Channels go from 0..255 to 0..1, and an additive display writes alpha 0.
    const float rgba[4] = {colour.channel[0] / 255.0f, colour.channel[1] / 255.0f, colour.channel[2] / 255.0f,
                           base.DisplayWrapper.GetAdditive() ? 0.0f : colour.channel[3] / 255.0f};
    // With 4 phases and current 0, the left V is -0 and the right V is 0.25; the next phase gives
    // -0.25 and 0.5.
    const float leftV[2] = {-static_cast<float>(current) / phases, -static_cast<float>(next) / phases};
    const float rightV[2] = {static_cast<float>(current + 1) / phases, static_cast<float>(next + 1) / phases};
    float3 low{-cEffect::kUnset, -cEffect::kUnset, -cEffect::kUnset};
    float3 high{cEffect::kUnset, cEffect::kUnset, cEffect::kUnset};
    float3 direction{};
    // direction is captured by reference, so each write uses the segment set by the loop. The head
    // reuses the last segment's direction, or zero with a single node.
    auto write = [&](float* vertex, const cNode& node, float weight, const float v[2]) {
        const float a = node.life / base.NodeLifeSpan;
        // The square of the remaining life fraction blends from Width when fresh to WidthEnd when
        // spent. Example with Width 0.5, WidthEnd 4 and a = 0.5: 0.75 * 4 + 0.25 * 0.5 = 3.125,
        // then multiplied by WidthFactor.
        const float width = ((1.0f - a * a) * base.WidthEnd + a * a * base.Width) * WidthFactor;
        const float values[kVertexFloats] = {node.position.x, node.position.y, node.position.z, width,
                                             direction.x,     direction.y,     direction.z,     frac,
                                             u,               v[0],            u,               v[1],
                                             rgba[0] * weight, rgba[1] * weight, rgba[2] * weight, rgba[3] * weight};
        std::memcpy(vertex, values, sizeof values);
    };
    const int32_t last = NodeCount - 1;
    for (int32_t i = 0; i < last; ++i) {
        const cNode& m = NodeAt(i);
        direction = NodeAt(i + 1).position - m.position;
        // t runs from -0.5 at the oldest node toward 0.5, and (1-4t²)² is 0 at the oldest and 1 at
        // t = 0. Example with 5 nodes: i = 2 gives weight 1, i = 1 gives 0.5625.
        const float t = static_cast<float>(i) / static_cast<float>(last) - 0.5f;
        const float envelope = (1.0f - 4.0f * t * t) * (1.0f - 4.0f * t * t);
        write(out + (2 * i) * kVertexFloats, m, envelope, leftV);
        write(out + (2 * i + 1) * kVertexFloats, m, envelope, rightV);
        low = {std::min(low.x, m.position.x), std::min(low.y, m.position.y), std::min(low.z, m.position.z)};
        high = {std::max(high.x, m.position.x), std::max(high.y, m.position.y), std::max(high.z, m.position.z)};
        u += tile;
    }
    // The head is written with weight 0, so the colour ends at zero at both ends.
    write(out + (2 * last) * kVertexFloats, NodeAt(last), 0.0f, leftV);
    write(out + (2 * last + 1) * kVertexFloats, NodeAt(last), 0.0f, rightV);
    // Bounds are replaced only when the loop visited a node. With a single node the previous
    // bounds remain.
    if (last > 0) {
        BoundsCentre = (low + high) * 0.5f;
        BoundsRadiusSq = LengthSq(high - BoundsCentre);
    }
}

bool cTraceLine::InView() const
{
    // Before the first bounds are written, BoundsRadiusSq still holds the sentinel it was
    // initialised with.
    const bool known = BoundsRadiusSq != -cEffect::kUnset;
    const cMainTarget* target = cMainTarget::Instance();
    // With several views the strip is shown when any player camera, up to the size of the camera
    // array, sees the sphere. Unknown bounds count as unseen here.
    if (target != nullptr && target->ViewCount > 1) {
        const int32_t views = std::min<int32_t>(target->ViewCount, kMainTargetPlayerCameras);
        for (int32_t i = 0; i < views; ++i) {
            if (known && SeesSphere(target->PlayerCameras[i].Get(), BoundsCentre, BoundsRadiusSq)) {
                return true;
            }
        }
        return false;
    }
    const cObject* camera = target != nullptr ? target->GameCamera() : nullptr;
    // With one view, a missing target or camera, or unknown bounds, draws the strip.
    return camera == nullptr || !known || SeesSphere(camera, BoundsCentre, BoundsRadiusSq);
}

void cTraceLine::Update()
{
    const cEffect* effect = Effect();
    c3DNode* model = effect != nullptr ? effect->Model() : nullptr;
    if (model == nullptr) {
        return;
    }
    m_shown = InView();
    // While hidden, m_mapping stays set, so the next Step writes into the same locked buffer.
    if (!m_shown) {
        SetDrawRange(m_subMesh, 0, 0);
        return;
    }
    if (Finishing || LifeFrames < kFadeFrames) {
        // Example: LifeFrames 10 gives 0.5, or less when the effect's StopFade is lower. The
        // factor goes into all four channels of the model colour.
        const float f = std::min(static_cast<float>(LifeFrames) * 0.05f, effect->StopFade);
        model->SetStorageValue(k3DStorageModelColor, float4{f, f, f, f}, false);
    }
    SetDrawRange(m_subMesh, VertexCount, PrimitiveCount);
    // Only the VertexCount written vertices are sent. Clearing the mapping makes the next Step
    // lock afresh; with no vertices the lock stays.
    if (m_mapping != nullptr && VertexCount > 0) {
        m_vertices->Unlock(VertexCount);
        m_mapping = nullptr;
    }
}
