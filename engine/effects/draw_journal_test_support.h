#pragma once
// What effect draw tests read from the render queue's journal: the layouts of a vertex-buffer
// update and of a stream-frequency word, and the last update of a buffer.

#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/buffers/three_d_buffer.h"

#include <cstring>
#include <vector>

// The journal's layouts of a vertex-buffer update and of a stream-frequency word.
struct alignas(16) UpdateBufferRecord {
    const void* data;
    uint32_t bytes;
    cRIBufferRange range;
    cRIHandleCell* cell;
};
struct alignas(16) StreamRecord {
    cRIHandleCell* cell;
    int32_t stream;
    uint32_t value;
};

// The floats of the last update of the buffer that the journal shows; the half it names is not
// written again before the next update.
inline std::vector<float> LastUpdate(const cRIQueueJournal& journal, const c3DBuffer& buffer)
{
    std::vector<float> values;
    for (const cRIQueueJournal::Entry& entry : journal.Entries()) {
        const UpdateBufferRecord update = entry.PayloadAs<UpdateBufferRecord>();
        if (entry.command == "cRC3DToRI::ExecUpdateBuffer" && update.cell == buffer.RenderCell()) {
            values.resize(update.bytes / sizeof(float));
            std::memcpy(values.data(), update.data, update.bytes);
        }
    }
    return values;
}

