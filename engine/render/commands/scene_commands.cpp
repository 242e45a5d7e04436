/*
 * Queues scene commands and runs them on the render side. Each Enqueue function packs a
 * 16-byte-aligned record for a command from MakeRICommand. Each Exec function looks up the scene
 * twin in the record's cell and does nothing when the cell holds none. Creation stores a new
 * cRIScene with StoreTwin, and destruction goes through the shared twin release. A render request
 * turns its camera cells into a cRISceneViews with SceneViewsOf and hands that to the scene.
 */
#include "engine/render/commands/scene_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/text/string.h"
#include "engine/render/atmosphere/ri_atmosphere.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/queue/private_text.h"
#include "engine/render/scene/ri_camera.h"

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

struct alignas(16) cRebuildSetsRecord {
    cRIHandleCell* cell;
    bool switch4Mode;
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
        scene->SetAtmosphere(TwinOf<cRIAtmosphere>(record.atmosphere));
}

void ExecRenderScene(cRIRenderSceneRecord& record)
{
    if (cRIScene* scene = TwinOf<cRIScene>(record.scene))
        scene->Render(SceneViewsOf(record));
}

void ExecRebuildSceneSets(cRebuildSetsRecord& record)
{
    if (cRIScene* scene = TwinOf<cRIScene>(record.cell))
        scene->RebuildSets(record.switch4Mode);
}

constexpr auto kCreateScene = MakeRICommand<cSceneRecord, ExecCreateScene>("cRC3DToRI::ExecCreateScene");
constexpr auto kSetSceneName = MakeRICommand<cSceneNameRecord, ExecSetSceneName>("cRC3DToRI::ExecSetSceneName");
constexpr auto kSetSceneAtmosphere =
    MakeRICommand<cSceneAtmosphereRecord, ExecSetSceneAtmosphere>("cRC3DToRI::ExecSetSceneAtmosphere");
constexpr auto kRenderScene = MakeRICommand<cRIRenderSceneRecord, ExecRenderScene>("cRC3DToRI::ExecRenderScene");
constexpr auto kRebuildSceneSets =
    MakeRICommand<cRebuildSetsRecord, ExecRebuildSceneSets>("cRC3DToRI::ExecRebuildSceneSets");

}  // namespace

// Used slots are packed with no gaps. Example: for cameras {A, null, C, D}, where D has no twin
// yet, the result is count 2, with cameras[1] the twin of C and lodCameras[1] taken from
// lodCameras[2]. Slot 0 is looked up even when its cell is null.
cRISceneViews SceneViewsOf(const cRIRenderSceneRecord& record)
{
    cRISceneViews views;
    views.mode = record.mode;
    for (int32_t i = 0; i < kRISceneMaxViews; ++i) {
        if (i > 0 && record.cameras[i] == nullptr)
            continue;
        cRICamera* camera = TwinOf<cRICamera>(record.cameras[i]);
        if (camera == nullptr)
            continue;
        views.cameras[views.count] = camera;
        views.lodCameras[views.count] = TwinOf<cRICamera>(record.lodCameras[i]);
        ++views.count;
    }
    return views;
}

bool EnqueueCreateScene(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kCreateScene, cell);
}

// The name is copied with PrivateCopy here, when the command is queued, and the record holds that
// copy.
bool EnqueueSetSceneName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetSceneName, cell, PrivateCopy(name));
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

bool EnqueueRebuildSceneSets(cRC3DToRI& queue, cRIHandleCell* cell, bool switch4Mode)
{
    return queue.Enqueue(kRebuildSceneSets, cell, switch4Mode);
}
