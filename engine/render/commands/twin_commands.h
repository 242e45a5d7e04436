#pragma once
// The destruction command most twins share: releases the twin and frees the handle cell.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

struct alignas(16) cRIReleaseTwinRecord {
    cRIHandleCell* cell;
};

void ExecReleaseTwin(cRIReleaseTwinRecord& record);
inline constexpr auto kRIReleaseTwin = MakeRICommand<cRIReleaseTwinRecord, ExecReleaseTwin>("cRC3DToRI::ExecReleaseTwin");

bool EnqueueReleaseTwin(cRC3DToRI& queue, cRIHandleCell* cell);

// Render side: stores a twin that came with a reference for its maker; the cell takes over
// that reference.
void StoreMadeTwin(cRIHandleCell* cell, cObject* twin);
