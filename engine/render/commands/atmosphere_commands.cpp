/*
 * Turns game-side requests about atmospheres and oceans into queued render commands, then runs
 * them on the render side against the twins held in handle cells. Each Enqueue function packs its
 * arguments into one of the aligned records below and gives it to the queue with the command that
 * MakeRICommand made. When the queue runs a command, the matching Exec function resolves cells to
 * twins with TwinOf and applies the change. A create must be queued before the sets that name its
 * cell, because every set drops out when the cell it changes has no twin. ReleaseAtmosphereTwin
 * queues the release when a current queue exists and releases at once otherwise.
 */
#include "engine/render/commands/atmosphere_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/queue/private_text.h"
#include "engine/render/scene/ri_node.h"

namespace {

struct alignas(16) cCreateAtmosphereRecord {
    cRIHandleCell* cell;
    cString name;
};

struct alignas(16) cCellRecord {
    cRIHandleCell* cell;
};

struct alignas(16) cCellPairRecord {
    cRIHandleCell* cell;
    cRIHandleCell* other;
};

struct alignas(16) cOceanColourRecord {
    cRIHandleCell* cell;
    float4 colour;
};

void ExecCreateAtmosphere(cCreateAtmosphereRecord& record)
{
    // Selects pool 5 as current and then allocates the atmosphere from that same pool. The ocean
    // create does the same.
    SetCurrentPoolIndex(5);
    auto* atmosphere = new (5) cRIAtmosphere();
    atmosphere->SetName(record.name);
    // The twin is stored before Init, so the cell already names the atmosphere while it
    // initializes.
    StoreTwin(record.cell, atmosphere);
    atmosphere->Init();
}

void ExecSetAtmosphere(cRIAtmosphereRecord& record)
{
    // A set that arrives for a cell with no atmosphere twin is dropped.
    cRIAtmosphere* atmosphere = TwinOf<cRIAtmosphere>(record.atmosphere);
    if (atmosphere == nullptr)
        return;
    // The values are copied so that the sky cell in the record can be replaced by its node twin
    // before they are handed over.
    cRIAtmosphereValues values = record.values;
    values.skyNode = TwinOf<cRINode>(record.skyNode);
    atmosphere->SetValues(values);
}

void ExecSetAtmosphereOcean(cCellPairRecord& record)
{
    // record.cell is the ocean and record.other is the atmosphere. Only a missing atmosphere stops
    // the command; whatever TwinOf gives for the ocean cell is passed on.
    if (cRIAtmosphere* atmosphere = TwinOf<cRIAtmosphere>(record.other))
        atmosphere->SetOcean(TwinOf<cRIOcean>(record.cell));
}

void ExecCreateOcean(cCellRecord& record)
{
    SetCurrentPoolIndex(5);
    auto* ocean = new (5) cRIOcean();
    StoreTwin(record.cell, ocean);
    ocean->SetupProperties(0);
}

void ExecSetOceanNode(cCellPairRecord& record)
{
    // record.cell is the ocean and record.other is the node cell.
    if (cRIOcean* ocean = TwinOf<cRIOcean>(record.cell))
        ocean->SetNode(TwinOf<cRINode>(record.other));
}

void ExecSetOceanTintColor(cOceanColourRecord& record)
{
    if (cRIOcean* ocean = TwinOf<cRIOcean>(record.cell))
        ocean->SetTintColor(record.colour);
}

void ExecSetOceanDeepColor(cOceanColourRecord& record)
{
    if (cRIOcean* ocean = TwinOf<cRIOcean>(record.cell))
        ocean->SetDeepColor(record.colour);
}

constexpr auto kCreateAtmosphere =
    MakeRICommand<cCreateAtmosphereRecord, ExecCreateAtmosphere>("cRC3DToRI::ExecCreateAtmosphere");
constexpr auto kSetAtmosphere = MakeRICommand<cRIAtmosphereRecord, ExecSetAtmosphere>("cRC3DToRI::ExecSetAtmosphere");
constexpr auto kSetAtmosphereOcean =
    MakeRICommand<cCellPairRecord, ExecSetAtmosphereOcean>("cRC3DToRI::ExecSetAtmosphereOcean");
constexpr auto kCreateOcean = MakeRICommand<cCellRecord, ExecCreateOcean>("cRC3DToRI::ExecCreateOcean");
constexpr auto kSetOceanNode = MakeRICommand<cCellPairRecord, ExecSetOceanNode>("cRC3DToRI::ExecSetOceanNode");
constexpr auto kSetOceanTintColor =
    MakeRICommand<cOceanColourRecord, ExecSetOceanTintColor>("cRC3DToRI::ExecSetOceanTintColor");
constexpr auto kSetOceanDeepColor =
    MakeRICommand<cOceanColourRecord, ExecSetOceanDeepColor>("cRC3DToRI::ExecSetOceanDeepColor");

}  // namespace

bool EnqueueCreateAtmosphere(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kCreateAtmosphere, cell, PrivateCopy(name));
}

bool EnqueueSetAtmosphere(cRC3DToRI& queue, const cRIAtmosphereRecord& record)
{
    return queue.Enqueue(kSetAtmosphere, record);
}

bool EnqueueSetAtmosphereOcean(cRC3DToRI& queue, cRIHandleCell* ocean, cRIHandleCell* atmosphere)
{
    // The ocean cell is given first, so it fills record.cell, and the atmosphere fills
    // record.other.
    return queue.Enqueue(kSetAtmosphereOcean, ocean, atmosphere);
}

bool EnqueueCreateOcean(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kCreateOcean, cell);
}

bool EnqueueSetOceanNode(cRC3DToRI& queue, cRIHandleCell* ocean, cRIHandleCell* node)
{
    return queue.Enqueue(kSetOceanNode, ocean, node);
}

bool EnqueueSetOceanTintColor(cRC3DToRI& queue, cRIHandleCell* ocean, const float4& colour)
{
    return queue.Enqueue(kSetOceanTintColor, ocean, colour);
}

bool EnqueueSetOceanDeepColor(cRC3DToRI& queue, cRIHandleCell* ocean, const float4& colour)
{
    return queue.Enqueue(kSetOceanDeepColor, ocean, colour);
}

void ReleaseAtmosphereTwin(cRIHandleCell* cell)
{
    if (cell == nullptr)
        return;
    // With a current queue, the release is queued behind the commands already sent for the cell.
    // Without a queue, the twin is released and the cell freed immediately.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueReleaseTwin(*queue, cell);
    else
        ReleaseTwinAndFreeCell(cell);
}
