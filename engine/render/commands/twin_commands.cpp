/*
 * Runs and queues the release command shared by twins, and stores a made twin in its cell before
 * dropping the maker's reference when the twin is non-null.
 */
#include "engine/render/commands/twin_commands.h"

void ExecReleaseTwin(cRIReleaseTwinRecord& record)
{
    ReleaseTwinAndFreeCell(record.cell);
}

bool EnqueueReleaseTwin(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kRIReleaseTwin, cell);
}

void StoreMadeTwin(cRIHandleCell* cell, cObject* twin)
{
    StoreTwin(cell, twin);
    if (twin != nullptr)
        twin->Release();
}
