// The shadow steps of the scene renderer's mappers: the static and dynamic sun shadow maps and
// the self shadow of one node.
//
// Static map (1600 x 1600): the box of the scene's shadow-bounds node (the first top-level node
// with the authored switch 0x200000) seen from the sun, drawn from the layer "DynamicShadow",
// then blurred into "ESMView". Drawn again only when the sun position differs from the stored
// one, after a device reset, or after InvalidateStaticShadow. Dynamic map (1280 x 1280, one tile
// per view): each view's slice from its near plane to 50 m, every frame, with caster culling
// planes. The shaders read both through the per-view constants: a single view as global
// constants, split screen through the views' constant blocks.

#include "engine/scene/renderer/renderer_mappers.h"

#include "engine/render/commands/camera_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/commands/scene_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/renderer/renderer_fullscreen_pass.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/renderer/renderer_shadows_math.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/scene/three_d_viewport.h"
#include "engine/scene/texture/three_d_texture.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Passed for every unused target slot; IsNoResourceName means it is never looked up.
const cString kNull("null");
const cString kDynamicShadowLayer("DynamicShadow");
const char* const kBlurMaterial = "common/render/materials/fullscreeneffect/blur_log.mat";
// The static map's viewport is this square, and its blur samples at 1/1600 per texel.
constexpr int32_t kStaticShadowSize = 1600;
constexpr float kSelfShadowTexelSize = 1.0f / 640.0f;

// The records each step needs before it draws; HasRecords checks for the whole list.
const char* const kStaticShadowRecords[] = {"StaticShadowRTView", "StaticShadowDSView", "StaticShadowTexture"};
const char* const kDynamicShadowRecords[] = {"DynamicShadowRTView", "DynamicShadowDSView", "DynamicShadowTexture"};
const char* const kSelfShadowRecords[] = {"SelfShadowRTView", "SelfShadowDSView", "SelfShadowTexture", "BlurRTView",
                                          "BlurTexture"};

template <typename T>
T* As(cObject* object)
{
    // A checked downcast that gives null both for null and for an object of another class, so
    // callers test one pointer.
    return object != nullptr && object->IsA(T::Class()) ? static_cast<T*>(object) : nullptr;
}

// True when the resource table carries a record of every name: a step that names a record
// nobody declared draws nothing.
template <size_t N>
bool HasRecords(c3DRendererImplCPP& renderer, const char* const (&names)[N])
{
    // A new cString is built for each name, and the loop stops at the first name the table lacks.
    for (const char* name : names) {
        if (renderer.FindResource(cString(name)) == nullptr)
            return false;
    }
    return true;
}

// The sun position of the scene's atmosphere when it gives a direction.
const float3* SunOf(c3DScene* scene)
{
    c3DAtmosphere* atmosphere = scene != nullptr ? scene->Atmosphere() : nullptr;
    // The pointer refers into the atmosphere, so it stays valid only while that atmosphere does; a
    // sun that IsSunDirection rejects counts as no sun.
    return atmosphere != nullptr && IsSunDirection(atmosphere->SunPosition()) ? &atmosphere->SunPosition() : nullptr;
}

// The first top-level node of the scene with the authored switch.
c3DNode* ShadowBoundsNode(const c3DScene& scene)
{
    c3DNode* found = nullptr;
    // ForEach visits every node, but only the first with the state is kept; later matches are
    // ignored.
    scene.Nodes().ForEach([&found](c3DNode* node) {
        if (found == nullptr && node->HasState(k3DNodeAuthored))
            found = node;
    });
    return found;
}

void BoxCorners(const c3DLocalBox& box, float3 corners[8])
{
    // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z from max over min: i = 5 (binary 101)
    // gives (max.x, min.y, max.z).
    for (int32_t i = 0; i < 8; ++i)
        corners[i] = {(i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                      (i & 4) != 0 ? box.max.z : box.min.z};
}

mat4x4 TextureBiasOf(const c3DRendererImplCPP& renderer)
{
    mat4x4 bias;
    // Copies the renderer's bias values straight into the matrix storage, in their existing
    // layout.
    std::memcpy(bias.m, renderer.TextureBias(), sizeof bias.m);
    return bias;
}

// Sets the global constant's values through the queue.
void QueueGlobalConstant(cRC3DToRI& queue, const char* name, const float* values, uint32_t count)
{
    // Looks the constant up by name, or adds it, with the given count on every call; nothing is
    // queued when there is no current constant server.
    if (cRIShaderConstServer* constants = cRIShaderConstServer::Current())
        EnqueueSetGlobalConstant(queue, constants->FindOrAddConstant(cString(name), count, 1), values, count);
}

// One reference to an object made for one step, released at the end of the step. Cameras come
// from the 3D engine with a reference for the caller; viewports without one, so it is taken here.
template <typename T>
class cStepObject {
public:
    // Holds nothing and releases nothing until Hold is called, which is how the array of dynamic
    // shadow cameras starts out.
    cStepObject() = default;
    cStepObject(T* object, bool takeReference) { Hold(object, takeReference); }
    cStepObject(const cStepObject&) = delete;
    cStepObject& operator=(const cStepObject&) = delete;
    ~cStepObject()
    {
        if (m_object != nullptr)
            m_object->Release();
    }

    // Hold does not release a previous object, so it is called at most once per holder.
    void Hold(T* object, bool takeReference)
    {
        m_object = object;
        if (object != nullptr && takeReference)
            object->AddRef();
    }
    T* operator->() const { return m_object; }
    T* Get() const { return m_object; }

private:
    T* m_object = nullptr;
};

// The blur of a shadow map: one full-screen pass of the exponential blur material from the
// source texture into the target, both of one size.
void Blur(c3DRendererFunctionMapperInterface& mapper, const char* target, const char* layer, const char* source,
          float texelSize)
{
    // The same texel size is used for the source and the target, because the blurred maps keep
    // their size.
    const cFullScreenTexelSizes sizes{{texelSize, texelSize}, {texelSize, texelSize}};
    cFullScreenPass pass;
    pass.layer = layer;
    pass.material = kBlurMaterial;
    pass.target = target;
    pass.samplers[0] = {"Scene", cString(source)};
    pass.texelSizes = &sizes;
    RunFullScreenPass(mapper, pass);
}

}  // namespace

// ---- Allocate ----

void c3DRendererFunctionMapperAllocate::Shadows(cObject*, cObject*, cObject*, cObject*, cObject*)
{
    // Naming the targets in the allocate pass makes their objects, so the run pass finds them
    // already made.
    SetRenderTargets("DynamicShadowRTView", kNull, kNull, kNull, "DynamicShadowDSView");
    SetRenderTargets("StaticShadowRTView", kNull, kNull, kNull, "StaticShadowDSView");
    SetRenderTargets("ESMView", kNull, kNull, kNull, kNull);
}

void c3DRendererFunctionMapperAllocate::SelfShadow(cObject*, bool, cObject*)
{
    // The blur target has no depth view, because the full-screen passes need none.
    SetRenderTargets("SelfShadowRTView", kNull, kNull, kNull, "SelfShadowDSView");
    SetRenderTargets("BlurRTView", kNull, kNull, kNull, kNull);
    // In the allocate pass this queues each layer's bounds reset, leaving all three render-side
    // layers switched off until the run pass turns them on.
    for (const char* layer : {"Shadow", "FullScreenEffect", "FullScreenEffect_PASS2"})
        ActivateLayer(cString(layer));
}

// ---- Run: sun shadows ----

void c3DRendererFunctionMapperRun::Shadows(cObject* scene, cObject* camera0, cObject* camera1, cObject* camera2,
                                           cObject* camera3)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr)
        return;
    c3DScene* shadowScene = As<c3DScene>(scene);
    const float3* sun = SunOf(shadowScene);
    if (!renderer->Switch(kRenderShadow) || sun == nullptr || As<c3DCamera>(camera0) == nullptr ||
        c3DEngine::Current() == nullptr) {
        ClearShadowToWhite(*renderer);
        return;
    }
    // The one light view is shared by the static and dynamic maps, so both are seen from the same
    // sun direction.
    const float3 direction = Normalize(*sun);
    const mat4x3 lightView = ShadowLightView(direction);
    // The static step runs before the dynamic one because the dynamic step reads
    // m_staticShadowMatrix to build each view's mul and add.
    if (TakeStaticShadowChange(*sun))
        RenderStaticShadow(*renderer, *shadowScene, lightView);
    cObject* const cameras[4] = {camera0, camera1, camera2, camera3};
    RenderDynamicShadow(*renderer, *shadowScene, lightView, direction, cameras);
}

bool c3DRendererFunctionMapperRun::TakeStaticShadowChange(const float3& sunPosition)
{
    const float read[3] = {sunPosition.x, sunPosition.y, sunPosition.z};
    bool changed = false;
    for (int32_t i = 0; i < 3; ++i)
        changed = changed || !(read[i] == m_sunPosition[i]);
    cRC3DToRI* queue = cRC3DToRI::Current();
    // The reset is asked for on every call, including when the sun has already changed.
    const bool reset = queue != nullptr && queue->TakeDeviceReset();
    if (!changed && !reset)
        return false;
    std::memcpy(m_sunPosition, read, sizeof m_sunPosition);
    return true;
}

void c3DRendererFunctionMapperRun::ClearShadowToWhite(c3DRendererImplCPP& renderer)
{
    // Zeroing every view's intervals, even when the target cannot be cleared, leaves the shaders
    // no cascade ranges.
    for (int32_t view = 0; view < c3DRendererImplCPP::kMaxViews; ++view)
        std::memset(renderer.ViewShadows()[view].intervals, 0, sizeof renderer.ViewShadows()[view].intervals);
    // Without the dynamic records nothing is bound or cleared; only the intervals are reset.
    if (!HasRecords(renderer, kDynamicShadowRecords))
        return;
    SetRenderTargets("DynamicShadowRTView", kNull, kNull, kNull, kNull);
    Clear(1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
}

void c3DRendererFunctionMapperRun::RenderStaticShadow(c3DRendererImplCPP& renderer, c3DScene& scene,
                                                      const mat4x3& lightView)
{
    c3DNode* bounds = ShadowBoundsNode(scene);
    cRC3DToRI* queue = cRC3DToRI::Current();
    c3DEngine* engine = c3DEngine::Current();
    // On an early return the stored sun has already been updated, so the static map is not tried
    // again until the sun changes or the device resets.
    if (bounds == nullptr || queue == nullptr || !HasRecords(renderer, kStaticShadowRecords))
        return;
    float3 corners[8];
    BoxCorners(bounds->LocalAABBox(), corners);
    // The projection is fitted around the eight corners of the bounds node's box, taken through
    // its world matrix and then the light view.
    const mat4x4 projection = ShadowBoxProjection(Mat4x3Multiply(lightView, bounds->GetWorldMatrix()), corners, 8);

    PassHint(112, 16);
    SetRenderTargets("StaticShadowRTView", kNull, kNull, kNull, "StaticShadowDSView");
    // The target is cleared before the camera and viewport are made, so a failed creation still
    // leaves a cleared map.
    Clear(7, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    const cStepObject<c3DCamera> camera(
        engine->CreateCamera({cString("StaticShadowCamera"), lightView, projection, false, true}), false);
    // The viewport takes a reference here and the camera does not, following the ownership rule of
    // cStepObject.
    const cStepObject<c3DViewport> viewport(engine->CreateViewport(0, 0, kStaticShadowSize, kStaticShadowSize), true);
    if (camera.Get() == nullptr || viewport.Get() == nullptr)
        return;
    SetViewport(viewport.Get());

    // Every layer is emptied and switched off first, so only what the scene queues into
    // "DynamicShadow" gets drawn.
    ClearAllLayers();
    DeactivateAllLayers();
    ActivateLayer(kDynamicShadowLayer);
    // Dirty nodes are flushed before the scene record is queued, so the render side sees their
    // current state.
    engine->FlushDirtyNodes();
    cRIRenderSceneRecord record{};
    record.scene = scene.RenderCell();
    record.mode = 1;
    record.cameras[0] = camera->RenderCell();
    EnqueueRenderScene(*queue, record);
    cRIHandleCell* const viewports[4] = {viewport->RenderCell(), nullptr, nullptr, nullptr};
    EnqueueSetViewports(*queue, viewports);
    cRIHandleCell* const cameras[4] = {camera->RenderCell(), nullptr, nullptr, nullptr};
    EnqueueSetCameras(*queue, cameras);
    DrawLayers(1, camera.Get(), 0);
    // The layer is switched off and emptied afterwards, so the dynamic step fills it again from
    // nothing.
    DeactivateLayer(kDynamicShadowLayer);
    ClearLayer(kDynamicShadowLayer);

    // The matrix is rebuilt only on a redraw; between redraws it keeps mapping into the map that
    // is still stored.
    m_staticShadowMatrix = Mat4x4Multiply(TextureBiasOf(renderer), camera->ViewProjection());
    ResolveTexture("StaticShadowTexture");
    PassHint(16, 112);
    // The blur reads the resolved texture, so ResolveTexture must come first.
    Blur(*this, "ESMView", "FullScreenEffect", "StaticShadowTexture", 1.0f / kStaticShadowSize);
}

void c3DRendererFunctionMapperRun::RenderDynamicShadow(c3DRendererImplCPP& renderer, c3DScene& scene,
                                                       const mat4x3& lightView, const float3& direction,
                                                       cObject* const cameras[4])
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    c3DEngine* engine = c3DEngine::Current();
    if (queue == nullptr || !HasRecords(renderer, kDynamicShadowRecords))
        return;
    PassHint(112, 16);
    SetRenderTargets("DynamicShadowRTView", kNull, kNull, kNull, "DynamicShadowDSView");
    Clear(7, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);

    // The views in order, up to the first without a camera: scene views have no gaps.
    cStepObject<c3DCamera> shadowCameras[c3DRendererImplCPP::kMaxViews];
    c3DSceneCameras views;
    const mat4x4 bias = TextureBiasOf(renderer);
    int32_t count = 0;
    // The count is capped both by the renderer's view count and by kMaxViews.
    for (; count < renderer.ViewCount() && count < c3DRendererImplCPP::kMaxViews; ++count) {
        c3DCamera* camera = As<c3DCamera>(cameras[count]);
        if (camera == nullptr)
            break;
        // The slice's corners, seen from the light, set the tile's box projection, so each tile
        // covers only its own view's slice.
        const mat4x4 sliceProjection = ShadowSliceProjection(camera->Projection());
        const cShadowSlice slice = ShadowSliceOf(sliceProjection, camera->WorldMatrix());
        const mat4x4 projection = ShadowBoxProjection(lightView, slice.corners, 8);
        c3DCamera* shadowCamera =
            engine->CreateCamera({cString("DynamicShadowCamera0"), lightView, projection, true, true});
        if (shadowCamera == nullptr)
            break;
        // No reference is taken because the engine's cameras already carry one for the caller; the
        // holder releases it when the step ends.
        shadowCameras[count].Hold(shadowCamera, false);
        const mat4x4 sliceViewProjection = Mat4x4MulMat4x3(sliceProjection, camera->ViewMatrix());
        EnqueueSetCameraFrustum(*queue, shadowCamera->RenderCell(),
                                ShadowCasterPlanes(camera->Frustum(), sliceViewProjection, slice, direction));
        cRIViewShadow& shadow = renderer.ViewShadows()[count];
        std::memcpy(shadow.intervals, kCascadeIntervals, sizeof shadow.intervals);
        shadow.matrix = Mat4x4Multiply(bias, shadowCamera->ViewProjection());
        // Gives each view the mul and add that carry its dynamic-map coordinates into the static
        // map.
        DynamicToStaticShadow(m_staticShadowMatrix, shadow.matrix, shadow.mul, shadow.add);
        views.cameras[count] = shadowCamera->RenderCell();
        views.lodCameras[count] = camera->RenderCell();
    }
    // With no usable view the target stays cleared, the intervals keep their last values and
    // nothing else is sent.
    if (count == 0)
        return;

    DeactivateAllLayers();
    ActivateLayer(kDynamicShadowLayer);
    scene.RenderDrawOnly(views);
    // All four tiles are sent, even when fewer views are drawn.
    cRIHandleCell* tiles[4] = {};
    for (int32_t view = 0; view < c3DRendererImplCPP::kMaxViews; ++view)
        tiles[view] = RendererViewportCell(renderer.ShadowTile(view));
    EnqueueSetViewports(*queue, tiles);
    EnqueueSetCameras(*queue, views.cameras);
    ActivateLayer(kDynamicShadowLayer);
    // The draw is handed the first shadow camera, while the per-view cameras reach the render side
    // through EnqueueSetCameras.
    DrawLayers(1, shadowCameras[0].Get(), 0);
    DeactivateLayer(kDynamicShadowLayer);

    const cRIViewShadow* shadows = renderer.ViewShadows();
    // Layout 0 sends view 0 as global constants; any other layout sends the first count views as
    // matrix blocks.
    if (renderer.LayoutMode() == 0) {
        QueueGlobalConstant(*queue, "DynamicShadowMatrix0", &shadows[0].matrix.m[0][0], 16);
        QueueGlobalConstant(*queue, "DynamicToStaticShadowMul", shadows[0].mul, 4);
        QueueGlobalConstant(*queue, "DynamicToStaticShadowAdd", shadows[0].add, 4);
        QueueGlobalConstant(*queue, "CASCADESHADOWINTERVALS", shadows[0].intervals, 4);
    } else {
        EnqueueSetViewMatrices(*queue, shadows, count);
    }
    ResolveTexture("DynamicShadowTexture");
    PassHint(64, 64);
}

// ---- Run: self shadow ----

void c3DRendererFunctionMapperRun::SelfShadow(cObject* scene, bool flag, cObject* node)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr || !renderer->Switch(kSelfShadow))
        return;
    // Layers are switched off before the record check, so a missing record still leaves them off.
    DeactivateAllLayers();
    if (!HasRecords(*renderer, kSelfShadowRecords))
        return;
    c3DScene* shadowScene = As<c3DScene>(scene);
    c3DNode* caster = As<c3DNode>(node);
    c3DEngine* engine = c3DEngine::Current();
    cRC3DToRI* queue = cRC3DToRI::Current();
    // A clear flag, or a missing scene, node or engine, gives the white target and the default
    // matrix.
    if (shadowScene == nullptr || !flag || caster == nullptr || engine == nullptr) {
        ClearSelfShadowToWhite();
        return;
    }
    if (shadowScene->Atmosphere() == nullptr)
        return;
    const float3* sun = SunOf(shadowScene);
    const c3DRendererResourceDecl* texture = renderer->AllocatedResource("SelfShadowTexture");
    const c3DTexture* target = texture != nullptr ? As<c3DTexture>(texture->object) : nullptr;
    if (sun == nullptr || target == nullptr || queue == nullptr) {
        ClearSelfShadowToWhite();
        return;
    }

    // The node's world box: its centre and the rotated half extents.
    const mat4x3& world = caster->GetWorldMatrix();
    const c3DLocalBox& box = caster->LocalAABBox();
    const float3 localCentre = (box.min + box.max) * 0.5f;
    const float3 localHalf = (box.max - box.min) * 0.5f;
    const float3 centre = Mat4x3TransformPoint(world, localCentre);
    float largest = 0.0f;
    // Each row adds the absolute rotated contributions of the half extents: with an identity world
    // and half extents (1, 2, 3), largest is 3, and size is 2.2 × 3 = 6.6.
    for (int32_t row = 0; row < 3; ++row) {
        const float half = std::fabs(world.m[row][0]) * localHalf.x + std::fabs(world.m[row][1]) * localHalf.y +
                           std::fabs(world.m[row][2]) * localHalf.z;
        largest = std::fmax(largest, half);
    }
    const float size = 2.2f * largest;

    const cStepObject<c3DCamera> camera(
        engine->CreateCamera({cString("SelfShadowCamera"), kMat4x3Identity, kMat4x4Identity, true, true}), false);
    if (camera.Get() == nullptr)
        return;
    camera->SetProjectionMatrix(SelfShadowProjection(size));
    // The view is built from the box centre and a point half the size away from it toward the sun.
    camera->SetViewMatrix(Mat4x3ViewMatrix(centre, centre + Normalize(*sun) * (size * 0.5f), kWorldUp));
    EnqueueSetGlobalMatrix(*queue, "ShadowCameraMatrix", camera->ViewProjection());

    // A 4-pixel border of the target stays untouched.
    const int32_t width = target->Desc().width;
    const int32_t height = target->Desc().height;
    // For a 640 × 640 target the viewport is 632 × 632 at (4, 4).
    const cStepObject<c3DViewport> viewport(engine->CreateViewport(4, 4, width - 8, height - 8), true);
    if (viewport.Get() == nullptr)
        return;
    SetRenderTargets("SelfShadowRTView", kNull, kNull, kNull, "SelfShadowDSView");
    Clear(7, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    SetViewport(viewport.Get());
    ActivateLayer("Shadow");
    // Recursive, so the node's children also join the "Shadow" layer and cast into the map.
    AddNodeToLayers(caster, 0, true);
    DrawLayers(1, camera.Get(), 0);
    DeactivateLayer("Shadow");
    PassHint(16, 112);
    // The two passes alternate targets: SelfShadowTexture is blurred into BlurRTView, then
    // BlurTexture back into SelfShadowRTView, each on its own layer.
    Blur(*this, "BlurRTView", "FullScreenEffect", "SelfShadowTexture", kSelfShadowTexelSize);
    Blur(*this, "SelfShadowRTView", "FullScreenEffect_PASS2", "BlurTexture", kSelfShadowTexelSize);
}

void c3DRendererFunctionMapperRun::ClearSelfShadowToWhite()
{
    // Through the queue, as the drawn case sends its matrix, so that it stays in frame order.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueSetGlobalMatrix(*queue, "ShadowCameraMatrix", kNoSelfShadowMatrix);
    // Only the colour view is bound, and it is cleared with flags 1, as the dynamic map is cleared
    // in ClearShadowToWhite.
    SetRenderTargets("SelfShadowRTView", kNull, kNull, kNull, kNull);
    Clear(1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
}
