/*
 * Implements the three phases of the renderer's mapper operations. The declare mapper writes
 * resource records, the allocate mapper makes the objects behind the records a step names, and the
 * run mapper turns each step into commands on the current render queue. Records are found by name
 * through the renderer. Objects reach the queue as the render-handle cell of their render twin,
 * taken through CellOf, which gives null for a null object or one of the wrong class.
 * SetParameters belongs to both later phases: the allocate version declares the default colour and
 * depth views, and the run version binds the context's buffers to them.
 */
#include "engine/scene/renderer/renderer_mappers.h"

#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/layer_commands.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/commands/scene_commands.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/scene/three_d_viewport.h"
#include "engine/scene/texture/three_d_texture.h"

// Registers the three mapper classes with the class system, with no factory to make them.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperDeclare);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperAllocate);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRendererFunctionMapperRun);

namespace {

// The render twin's cell of an object of class T, else null.
template <typename T>
cRIHandleCell* CellOf(cObject* object)
{
    // IsA guards the static_cast, so an object of another class yields null instead of a cell read
    // through the wrong type.
    return object != nullptr && object->IsA(T::Class()) ? static_cast<T*>(object)->RenderCell() : nullptr;
}

// The target cell of the record of that name, allocated first when needed; null for "null".
cRIHandleCell* TargetCell(c3DRendererImplCPP* renderer, const cString& name)
{
    // A name for which IsNoResourceName holds, such as "null", leaves its slot empty.
    if (renderer == nullptr || IsNoResourceName(name))
        return nullptr;
    // AllocatedResource makes the record's object on first use, so a target first named during a
    // run is made at that point. A missing record, or one whose object is not a render target,
    // gives null.
    c3DRendererResourceDecl* record = renderer->AllocatedResource(name);
    return record != nullptr ? CellOf<c3DRenderTarget>(record->object) : nullptr;
}

}  // namespace

cRIHandleCell* RendererCameraCell(cObject* camera)
{
    return CellOf<c3DCamera>(camera);
}

cRIHandleCell* RendererViewportCell(cObject* viewport)
{
    return CellOf<c3DViewport>(viewport);
}

// ---- Declare ----

void c3DRendererFunctionMapperDeclare::DeclareTexture(const cString& name, int32_t width, int32_t height,
                                                      int32_t levels, int32_t format, uint32_t flags)
{
    // A texture has no source, so its base name is "null" and its view index is 0.
    Declare(kRendererResourceTexture, name, cString("null"), width, height, levels, format, flags, 0);
}

void c3DRendererFunctionMapperDeclare::DeclareColourView(const cString& name, const cString& texture,
                                                         int32_t width, int32_t height, int32_t format,
                                                         uint32_t flags, int32_t index)
{
    Declare(kRendererResourceRenderTargetView, name, texture, width, height, 1, format, flags, index);
    c3DRendererImplCPP* renderer = Renderer();
    // The source texture's record takes the view's index. A texture declared under several colour
    // views therefore keeps the index of the last one.
    if (c3DRendererResourceDecl* source = renderer != nullptr ? renderer->FindResource(texture) : nullptr)
        source->index = index;
}

void c3DRendererFunctionMapperDeclare::DeclareDepthView(const cString& name, const cString& texture,
                                                        int32_t width, int32_t height, int32_t format,
                                                        uint32_t flags, int32_t index)
{
    Declare(kRendererResourceDepthStencilView, name, texture, width, height, 1, format, flags, index);
}

void c3DRendererFunctionMapperDeclare::Declare(int32_t kind, const cString& name, const cString& source,
                                               int32_t width, int32_t height, int32_t levels, int32_t format,
                                               uint32_t flags, int32_t index)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr)
        return;
    c3DRendererResourceDecl record;
    record.name = name;
    record.baseName = source;
    record.kind = kind;
    record.width = width;
    record.height = height;
    record.mipCount = levels;
    record.format = format;
    // Every record declared here carries kRendererResourceDeclared on top of the flags given.
    record.flags = flags | kRendererResourceDeclared;
    record.index = index;
    // A screen-relative record keeps the width and height given as divisors, as well as storing
    // them as its size.
    if ((flags & kRendererResourceScreenRelative) != 0) {
        record.widthDivisor = width;
        record.heightDivisor = height;
    }
    renderer->DeclareResource(record);
}

// ---- Allocate ----

void c3DRendererFunctionMapperAllocate::ActivateLayer(const cString& layer)
{
    // In the allocate phase, activating a layer queues a reset of its bounds, the same command the
    // run phase uses to deactivate one. The full-screen layer is therefore made in the off state.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueResetLayerBounds(*queue, layer);
}

void c3DRendererFunctionMapperAllocate::SetRenderTargets(const cString& colour0, const cString& colour1,
                                                         const cString& colour2, const cString& colour3,
                                                         const cString& depth)
{
    c3DRendererImplCPP* renderer = Renderer();
    if (renderer == nullptr)
        return;
    // Allocation only makes each named target's object so that the run phase finds it. Nothing is
    // queued, and names for which IsNoResourceName holds are skipped.
    for (const cString* name : {&colour0, &colour1, &colour2, &colour3, &depth}) {
        if (!IsNoResourceName(*name))
            renderer->AllocatedResource(*name);
    }
}

void c3DRendererFunctionMapperAllocate::SetParameters(cObject* scene, cObject* camera, cObject* context,
                                                      cObject* viewport)
{
    // The parameters are stored even without a context; only the declaration of the default views
    // needs one.
    StoreParameters(scene, camera, context, viewport);
    c3DRendererImplCPP* renderer = Renderer();
    if (context == nullptr || renderer == nullptr)
        return;
    // Both default views get the main window's size and the "null" base name, and are flagged as
    // coming from the context. Their objects are bound by the run phase's SetParameters.
    const c3DRendererRect window = MainWindowRect();
    const struct {
        const char* name;
        int32_t kind;
        uint32_t flags;
    } buffers[] = {
        {"DefaultRTView", kRendererResourceRenderTargetView, kRendererResourceFromContext | kRendererResourceColourTarget},
        {"DefaultDSView", kRendererResourceDepthStencilView, kRendererResourceFromContext | kRendererResourceDepthTarget},
    };
    for (const auto& buffer : buffers) {
        c3DRendererResourceDecl record;
        record.name = buffer.name;
        record.baseName = "null";
        record.kind = buffer.kind;
        record.flags = buffer.flags;
        record.width = window.width;
        record.height = window.height;
        renderer->DeclareResource(record);
    }
}

void c3DRendererFunctionMapperAllocate::SetExtraCameras(cObject* camera1, cObject* camera2, cObject* camera3)
{
    StoreExtraCameras(camera1, camera2, camera3);
}

// ---- Run ----

void c3DRendererFunctionMapperRun::ClearLayer(const cString& layer)
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueClearLayer(*queue, layer);
}

void c3DRendererFunctionMapperRun::ActivateLayer(const cString& layer)
{
    c3DRendererImplCPP* renderer = Renderer();
    // With the depth-render switch off, a layer whose name contains "Depth" anywhere is left
    // inactive. Every other layer is enabled by distance.
    if (renderer != nullptr && !renderer->Switch(kEnableDepthRender) && layer.Find("Depth") >= 0)
        return;
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueEnableLayerDistance(*queue, layer);
}

void c3DRendererFunctionMapperRun::ActivateLayerWithDistance(const cString& layer, float distance)
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueSetLayerMaxDistance(*queue, layer, distance);
}

void c3DRendererFunctionMapperRun::DeactivateLayer(const cString& layer)
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueResetLayerBounds(*queue, layer);
}

void c3DRendererFunctionMapperRun::ClearAllLayers()
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueClearAllLayers(*queue);
}

void c3DRendererFunctionMapperRun::DeactivateAllLayers()
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueResetAllLayerBounds(*queue);
}

void c3DRendererFunctionMapperRun::DrawLayers(int32_t sortMode, cObject* camera, uint32_t)
{
    // The third argument is ignored. Without a queue or a camera cell, nothing is drawn.
    cRC3DToRI* queue = cRC3DToRI::Current();
    cRIHandleCell* cell = RendererCameraCell(camera);
    if (queue != nullptr && cell != nullptr)
        EnqueueRenderLayers(*queue, sortMode, cell);
}

void c3DRendererFunctionMapperRun::LayerSystemOn()
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueLayerSystemSwitchOn(*queue);
}

void c3DRendererFunctionMapperRun::LayerSystemOff()
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueLayerSystemSwitchOff(*queue);
}

void c3DRendererFunctionMapperRun::SetRenderTargets(const cString& colour0, const cString& colour1,
                                                    const cString& colour2, const cString& colour3,
                                                    const cString& depth)
{
    c3DRendererImplCPP* renderer = Renderer();
    // Each name is resolved, and allocated when needed, before the command is queued. Slots that
    // do not resolve go as null, so a step naming only colour0 binds one target and passes null
    // for the other colours and for depth.
    cRIHandleCell* const colour[4] = {TargetCell(renderer, colour0), TargetCell(renderer, colour1),
                                      TargetCell(renderer, colour2), TargetCell(renderer, colour3)};
    cRIHandleCell* depthCell = TargetCell(renderer, depth);
    // The command is queued even when every cell is null.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueSetRenderTargets(*queue, colour, depthCell);
}

void c3DRendererFunctionMapperRun::SetViewport(cObject* viewport)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    cRIHandleCell* cell = RendererViewportCell(viewport);
    if (queue != nullptr && cell != nullptr)
        EnqueueSetViewport(*queue, cell);
}

void c3DRendererFunctionMapperRun::SetViewports(cObject* viewport0, cObject* viewport1, cObject* viewport2,
                                                cObject* viewport3)
{
    // Viewports that are null or not viewports go as null slots, and the command is queued
    // regardless.
    cRIHandleCell* const cells[4] = {RendererViewportCell(viewport0), RendererViewportCell(viewport1),
                                     RendererViewportCell(viewport2), RendererViewportCell(viewport3)};
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueSetViewports(*queue, cells);
}

void c3DRendererFunctionMapperRun::PassHint(uint32_t first, uint32_t second)
{
    // Queues a no-op that carries both values unchanged.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueuePairNoOp(*queue, first, second);
}

void c3DRendererFunctionMapperRun::Clear(uint32_t flags, float r, float g, float b, float a, float depth,
                                         uint32_t stencil)
{
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueClear(*queue, flags, r, g, b, a, depth, stencil);
}

void c3DRendererFunctionMapperRun::RenderScene(cObject* scene, cObject* camera0, cObject* camera1,
                                               cObject* camera2, cObject* camera3)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    cRIHandleCell* sceneCell = CellOf<c3DScene>(scene);
    cRIHandleCell* first = RendererCameraCell(camera0);
    // Nothing is flushed or queued unless the queue, the scene's cell and the first camera's cell
    // all exist. Cameras 1 to 3 may be null.
    if (queue == nullptr || sceneCell == nullptr || first == nullptr)
        return;
    // Dirty nodes are flushed first, ahead of the scene record in the same call.
    if (c3DEngine* engine = c3DEngine::Current())
        engine->FlushDirtyNodes();
    cRIRenderSceneRecord record{};
    record.scene = sceneCell;
    record.mode = 3;
    record.cameras[0] = first;
    record.cameras[1] = RendererCameraCell(camera1);
    record.cameras[2] = RendererCameraCell(camera2);
    record.cameras[3] = RendererCameraCell(camera3);
    EnqueueRenderScene(*queue, record);
}

void c3DRendererFunctionMapperRun::ResolveTexture(const cString& texture)
{
    c3DRendererImplCPP* renderer = Renderer();
    // The texture's record is allocated if needed. A missing record or a non-texture object gives
    // a null cell, and the no-op is still queued with that cell.
    c3DRendererResourceDecl* record = renderer != nullptr ? renderer->AllocatedResource(texture) : nullptr;
    cRIHandleCell* cell = record != nullptr ? CellOf<c3DTexture>(record->object) : nullptr;
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueTargetNoOp(*queue, cell);
}

void c3DRendererFunctionMapperRun::InvalidateStaticShadow()
{
    // Only the stored sun position changes; nothing is queued.
    for (float& component : m_sunPosition)
        component = -kNoSunPosition;
}

void c3DRendererFunctionMapperRun::SetExtraCameras(cObject* camera1, cObject* camera2, cObject* camera3)
{
    StoreExtraCameras(camera1, camera2, camera3);
}

// ---- Output contexts and node layers ----

void c3DRendererFunctionMapperAllocate::AddNodeToLayers(cObject* node, uint32_t, bool)
{
    c3DRendererImplCPP* renderer = Renderer();
    // The allocate phase reads a named node's name as a record name and allocates that record. The
    // layer word and the recursion flag are ignored here.
    if (renderer != nullptr && node != nullptr && node->IsA(cNamedObject::Class()))
        renderer->AllocatedResource(static_cast<cNamedObject*>(node)->GetName());
}

void c3DRendererFunctionMapperRun::SetContext(cObject* context)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    cRIHandleCell* cell = CellOf<c3DContext>(context);
    if (queue == nullptr || cell == nullptr)
        return;
    // The context is set on the queue first, then on the 2D renderer when an instance exists, so
    // both refer to the same context.
    EnqueueSetContext(*queue, cell);
    if (cR2DRender* pen = cR2DRender::Instance())
        pen->SetContext(static_cast<c3DContext*>(context));
}

void c3DRendererFunctionMapperRun::ClearToContextColour(uint32_t flags, float depth, uint32_t stencil)
{
    c3DRendererImplCPP* renderer = Renderer();
    // The colour comes from the renderer's "Context" parameter, not from an argument. Without a
    // context there, nothing is cleared.
    cObject* parameter = renderer != nullptr ? renderer->GetParameter("Context") : nullptr;
    if (parameter == nullptr || !parameter->IsA(c3DContext::Class()))
        return;
    // 0.003921569 is 1/255, which maps byte channels to 0..1: 255 gives 1.0 and 128 gives about
    // 0.502.
    constexpr float kByteToUnit = 0.003921569f;
    c3DContext::cBackgroundColour& colour = static_cast<c3DContext*>(parameter)->BackgroundColour;
    // The context's stored alpha is set to 0, a lasting change to the context, and the clear
    // itself always uses alpha 0.
    colour.a = 0;
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueClear(*queue, flags, colour.r * kByteToUnit, colour.g * kByteToUnit, colour.b * kByteToUnit, 0.0f,
                     depth, stencil);
}

void c3DRendererFunctionMapperRun::SetParameters(cObject* scene, cObject* camera, cObject* context,
                                                 cObject* viewport)
{
    StoreParameters(scene, camera, context, viewport);
    c3DRendererImplCPP* renderer = Renderer();
    // The parameters are stored first. The default views are bound only when the context is a
    // c3DContext.
    if (renderer == nullptr || context == nullptr || !context->IsA(c3DContext::Class()))
        return;
    const auto* output = static_cast<const c3DContext*>(context);
    const struct {
        const char* name;
        cObject* buffer;
    } views[] = {{"DefaultRTView", output->BackBuffer()}, {"DefaultDSView", output->DepthBuffer()}};
    for (const auto& view : views) {
        if (c3DRendererResourceDecl* record = renderer->FindResource(view.name))
            record->SetObject(view.buffer);
    }
}

void c3DRendererFunctionMapperRun::AddNodeToLayers(cObject* node, uint32_t word, bool recursive)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    // Only c3DNode trees are walked; any other object is ignored.
    if (queue == nullptr || node == nullptr || !node->IsA(c3DNode::Class()))
        return;
    const auto* tree = static_cast<const c3DNode*>(node);
    // A node with no render cell is not added, but its children are still visited when the call is
    // recursive.
    if (cRIHandleCell* cell = tree->RenderCell())
        EnqueueAddNodeToLayer(*queue, cell, word);
    if (!recursive)
        return;
    // Children are added depth-first, each with the same layer word.
    for (int32_t i = 0; i < tree->ChildCount(); ++i)
        AddNodeToLayers(tree->ChildAt(i), word, true);
}
