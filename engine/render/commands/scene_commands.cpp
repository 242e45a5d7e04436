#include "engine/render/commands/scene_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/text/string.h"
#include "engine/render/commands/twin_commands.h"

namespace {

struct alignas(16) cSceneRecord {
    cRIHandleCell* cell;
};

struct alignas(16) cSceneNameRecord {
    cRIHandleCell* cell;
    cString name;
};

struct alignas(16) cSceneAtmosphereRecord {
    cRIHandleCell* cell;
    cRIHandleCell* atmosphere;
};

struct alignas(16) cViewportRecord {
    cRIHandleCell* cell;
    int32_t x, y, width, height;
    float minDepth, maxDepth;
};

void ExecCreateScene(cSceneRecord& record)
{
    SetCurrentPoolIndex(5);
    StoreTwin(record.cell, new (5) cRIScene());
}

void ExecSetSceneName(cSceneNameRecord& record)
{
    if (cRIScene* scene = TwinOf<cRIScene>(record.cell))
        scene->SetName(record.name);
}

void ExecSetSceneAtmosphere(cSceneAtmosphereRecord& record)
{
    if (cRIScene* scene = TwinOf<cRIScene>(record.cell))
        scene->SetAtmosphere(TwinOf<cObject>(record.atmosphere));
}

void ExecRenderScene(cRIRenderSceneRecord& record)
{
    if (cRIScene* scene = TwinOf<cRIScene>(record.scene))
        scene->Render(SceneViewsOf(record));
}

void ExecCreateViewport(cViewportRecord& record)
{
    SetCurrentPoolIndex(5);
    auto* viewport = new (5) cRIViewport();
    if (viewport != nullptr) {
        viewport->x = record.x;
        viewport->y = record.y;
        viewport->width = record.width;
        viewport->height = record.height;
        viewport->minDepth = record.minDepth;
        viewport->maxDepth = record.maxDepth;
    }
    StoreTwin(record.cell, viewport);
}

constexpr auto kCreateScene = MakeRICommand<cSceneRecord, ExecCreateScene>("cRC3DToRI::ExecCreateScene");
constexpr auto kSetSceneName = MakeRICommand<cSceneNameRecord, ExecSetSceneName>("cRC3DToRI::ExecSetSceneName");
constexpr auto kSetSceneAtmosphere =
    MakeRICommand<cSceneAtmosphereRecord, ExecSetSceneAtmosphere>("cRC3DToRI::ExecSetSceneAtmosphere");
constexpr auto kRenderScene = MakeRICommand<cRIRenderSceneRecord, ExecRenderScene>("cRC3DToRI::ExecRenderScene");
constexpr auto kCreateViewport = MakeRICommand<cViewportRecord, ExecCreateViewport>("cRC3DToRI::ExecCreateViewport");

}  // namespace

cRISceneViews SceneViewsOf(const cRIRenderSceneRecord& record)
{
    cRISceneViews views;
    views.mode = record.mode;
    for (int32_t i = 0; i < kRISceneMaxViews; ++i) {
        if (i > 0 && record.cameras[i] == nullptr)
            continue;
        views.cameras[views.count] = TwinOf<cObject>(record.cameras[i]);
        views.lodCameras[views.count] = TwinOf<cObject>(record.lodCameras[i]);
        ++views.count;
    }
    return views;
}

bool EnqueueCreateScene(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kCreateScene, cell);
}

bool EnqueueSetSceneName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetSceneName, cell, name);
}

bool EnqueueSetSceneAtmosphere(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* atmosphere)
{
    return queue.Enqueue(kSetSceneAtmosphere, cell, atmosphere);
}

bool EnqueueRenderScene(cRC3DToRI& queue, const cRIRenderSceneRecord& record)
{
    return queue.Enqueue(kRenderScene, record);
}

bool EnqueueDestroyScene(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return EnqueueReleaseTwin(queue, cell);
}

bool EnqueueCreateViewport(cRC3DToRI& queue, cRIHandleCell* cell, int32_t x, int32_t y, int32_t width,
                           int32_t height, float minDepth, float maxDepth)
{
    return queue.Enqueue(kCreateViewport, cell, x, y, width, height, minDepth, maxDepth);
}

bool EnqueueDestroyViewport(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return EnqueueReleaseTwin(queue, cell);
}
