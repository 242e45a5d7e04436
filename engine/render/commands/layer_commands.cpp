/*
 * Render commands for the layer system. Enqueue functions put private copies of names, or handle
 * cells and plain values, into records; each executor runs against the current cRILayerSystem and
 * does nothing without one. Node and camera cells are resolved to their twins only when the
 * command runs, so a create command queued earlier has filled the cell by then. A null cell or an
 * empty cell makes the command do nothing. Three templates share the lookup for payload-free,
 * name-only and switch commands.
 */
#include "engine/render/commands/layer_commands.h"

#include "engine/render/layers/layer_system.h"
#include "engine/render/queue/private_text.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_node.h"

namespace {

struct alignas(16) cLayerNameRecord {
    cString name;
};

struct alignas(16) cLayerDistanceRecord {
    cString name;
    float distance;
};

struct alignas(16) cAddNodeRecord {
    cRIHandleCell* node;
    uint32_t cameraMask;
};

struct alignas(16) cRenderLayersRecord {
    int32_t mode;
    cRIHandleCell* camera;
    // EnqueueRenderLayers fills this with 0, and no executor reads it.
    uint32_t ignored;
};

template <void (cRILayerSystem::*Operation)()>
void RunOnLayers(cRINoPayload&)
{
    if (cRILayerSystem* layers = cRILayerSystem::Current())
        (layers->*Operation)();
}

// Serves every command whose only payload is a layer name; the member pointer picks the
// layer-system call.
template <void (cRILayerSystem::*Operation)(const cString&)>
void RunOnNamedLayer(cLayerNameRecord& record)
{
    if (cRILayerSystem* layers = cRILayerSystem::Current())
        (layers->*Operation)(record.name);
}

template <bool On>
void ExecLayerSystemSwitch(cRINoPayload&)
{
    if (cRILayerSystem* layers = cRILayerSystem::Current())
        layers->SetSwitch(On);
}

void ExecClearLayer(cLayerNameRecord& record)
{
    if (cRILayerSystem* layers = cRILayerSystem::Current())
        layers->ClearLayer(layers->GetLayerIndex(record.name));
}

void ExecSetLayerMaxDistance(cLayerDistanceRecord& record)
{
    if (cRILayerSystem* layers = cRILayerSystem::Current())
        layers->SetLayerMaxDistance(record.name, record.distance);
}

void ExecAddNodeToLayer(cAddNodeRecord& record)
{
    cRILayerSystem* layers = cRILayerSystem::Current();
    // Both the node twin and the layer system must exist; cameraMask is passed through unchanged.
    if (cRINode* node = TwinOf<cRINode>(record.node); node != nullptr && layers != nullptr)
        layers->AddNode(node, record.cameraMask);
}

void ExecRenderLayers(cRenderLayersRecord& record)
{
    cRILayerSystem* layers = cRILayerSystem::Current();
    if (cRICamera* camera = TwinOf<cRICamera>(record.camera); camera != nullptr && layers != nullptr)
        layers->Render(record.mode, *camera);
}

constexpr auto kClearAllLayers =
    MakeRICommand<cRINoPayload, RunOnLayers<&cRILayerSystem::ClearAllLayers>>("cRC3DToRI::ExecClearAllLayers");
constexpr auto kClearLayer = MakeRICommand<cLayerNameRecord, ExecClearLayer>("cRC3DToRI::ExecClearLayer");
// Journaled as ExecEnableLayerDistance; runs EnableLayer with the layer name.
constexpr auto kEnableLayerDistance = MakeRICommand<cLayerNameRecord, RunOnNamedLayer<&cRILayerSystem::EnableLayer>>(
    "cRC3DToRI::ExecEnableLayerDistance");
constexpr auto kSetLayerMaxDistance =
    MakeRICommand<cLayerDistanceRecord, ExecSetLayerMaxDistance>("cRC3DToRI::ExecSetLayerMaxDistance");
constexpr auto kResetLayerBounds =
    MakeRICommand<cLayerNameRecord, RunOnNamedLayer<&cRILayerSystem::ResetLayerBounds>>(
        "cRC3DToRI::ExecResetLayerBounds");
constexpr auto kResetAllLayerBounds = MakeRICommand<cRINoPayload, RunOnLayers<&cRILayerSystem::ResetAllLayerBounds>>(
    "cRC3DToRI::ExecResetAllLayerBounds");
constexpr auto kLayerSystemSwitchOn =
    MakeRICommand<cRINoPayload, ExecLayerSystemSwitch<true>>("cRC3DToRI::ExecLayerSystemSwitchOn");
constexpr auto kLayerSystemSwitchOff =
    MakeRICommand<cRINoPayload, ExecLayerSystemSwitch<false>>("cRC3DToRI::ExecLayerSystemSwitchOff");
constexpr auto kAddNodeToLayer = MakeRICommand<cAddNodeRecord, ExecAddNodeToLayer>("cRC3DToRI::ExecAddNodeToLayer");
constexpr auto kRenderLayers = MakeRICommand<cRenderLayersRecord, ExecRenderLayers>("cRC3DToRI::ExecRenderLayers");

}  // namespace

bool EnqueueClearAllLayers(cRC3DToRI& queue)
{
    return queue.Enqueue(kClearAllLayers);
}

bool EnqueueClearLayer(cRC3DToRI& queue, const cString& name)
{
    // PrivateCopy gives the record its own text, so the caller's string may change once this
    // returns.
    return queue.Enqueue(kClearLayer, PrivateCopy(name));
}

bool EnqueueEnableLayerDistance(cRC3DToRI& queue, const cString& name)
{
    return queue.Enqueue(kEnableLayerDistance, PrivateCopy(name));
}

bool EnqueueSetLayerMaxDistance(cRC3DToRI& queue, const cString& name, float distance)
{
    return queue.Enqueue(kSetLayerMaxDistance, PrivateCopy(name), distance);
}

bool EnqueueResetLayerBounds(cRC3DToRI& queue, const cString& name)
{
    return queue.Enqueue(kResetLayerBounds, PrivateCopy(name));
}

bool EnqueueResetAllLayerBounds(cRC3DToRI& queue)
{
    return queue.Enqueue(kResetAllLayerBounds);
}

bool EnqueueLayerSystemSwitchOn(cRC3DToRI& queue)
{
    return queue.Enqueue(kLayerSystemSwitchOn);
}

bool EnqueueLayerSystemSwitchOff(cRC3DToRI& queue)
{
    return queue.Enqueue(kLayerSystemSwitchOff);
}

bool EnqueueAddNodeToLayer(cRC3DToRI& queue, cRIHandleCell* node, uint32_t cameraMask)
{
    return queue.Enqueue(kAddNodeToLayer, node, cameraMask);
}

bool EnqueueRenderLayers(cRC3DToRI& queue, int32_t mode, cRIHandleCell* camera)
{
    // mode is passed through unchecked; the trailing 0 fills the record's unused word.
    return queue.Enqueue(kRenderLayers, mode, camera, 0u);
}
