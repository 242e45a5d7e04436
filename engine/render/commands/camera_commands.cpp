/*
 * Turns camera changes into queued records and applies them to the render camera when the queue
 * runs them. Each Enqueue function packs the cell and its arguments into a 16-byte-aligned record,
 * which MakeRICommand binds to an Exec function. The Exec function looks up the cell's twin and
 * does nothing when none is stored. Texts enter records as private copies, so no record shares a
 * text buffer with the caller, and destroying goes through the common twin release.
 */
#include "engine/render/commands/camera_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/queue/private_text.h"

#include <algorithm>

namespace {

struct alignas(16) cCreateCameraRecord {
    cCreateCameraRecord(cRIHandleCell* target, const cRICameraDesc& description) : cell(target), desc(description)
    {
        // The member-wise copy above shares the caller's name; replacing it with a private copy
        // leaves the record with no reference to the caller's text.
        desc.name = PrivateCopy(description.name);
    }

    cRIHandleCell* cell;
    cRICameraDesc desc;
};

struct alignas(16) cCameraNameRecord {
    cRIHandleCell* cell;
    cString name;
};

struct alignas(16) cCameraMatricesRecord {
    cRIHandleCell* cell;
    mat4x3 view;
    mat4x4 projection;
};

struct alignas(16) cCameraFrustumRecord {
    cRIHandleCell* cell;
    cRIFrustum frustum;
};

struct alignas(16) cCameraValueRecord {
    cRIHandleCell* cell;
    float value;
};

struct alignas(16) cCameraParamsRecord {
    cRIHandleCell* cell;
    float params[4];
};

void ExecCreateCamera(cCreateCameraRecord& record)
{
    SetCurrentPoolIndex(5);
    // The camera is built from the record's description, whose name is already the private copy
    // made when the command was enqueued.
    StoreTwin(record.cell, new (5) cRICamera(record.desc));
}

void ExecSetCameraName(cCameraNameRecord& record)
{
    // A cell whose twin was never made, or was already released, makes this setter and the others
    // below do nothing.
    if (cRICamera* camera = TwinOf<cRICamera>(record.cell))
        camera->SetName(record.name);
}

void ExecSetCameraMatrices(cCameraMatricesRecord& record)
{
    if (cRICamera* camera = TwinOf<cRICamera>(record.cell))
        camera->SetMatrices(record.view, record.projection);
}

void ExecSetCameraFrustum(cCameraFrustumRecord& record)
{
    if (cRICamera* camera = TwinOf<cRICamera>(record.cell))
        camera->SetFrustum(record.frustum);
}

void ExecSetCameraBlurPercentZ(cCameraValueRecord& record)
{
    if (cRICamera* camera = TwinOf<cRICamera>(record.cell))
        camera->SetBlurPercentZ(record.value);
}

void ExecSetCameraBlurPercentW(cCameraValueRecord& record)
{
    if (cRICamera* camera = TwinOf<cRICamera>(record.cell))
        camera->SetBlurPercentW(record.value);
}

void ExecSetCameraPostParams(cCameraParamsRecord& record)
{
    if (cRICamera* camera = TwinOf<cRICamera>(record.cell))
        camera->SetPostParams(record.params);
}

// The quoted names identify each command; the tests' journals count commands by these names.
constexpr auto kCreateCamera = MakeRICommand<cCreateCameraRecord, ExecCreateCamera>("cRC3DToRI::ExecCreateCamera");
constexpr auto kSetCameraName = MakeRICommand<cCameraNameRecord, ExecSetCameraName>("cRC3DToRI::ExecSetCameraName");
constexpr auto kSetCameraMatrices =
    MakeRICommand<cCameraMatricesRecord, ExecSetCameraMatrices>("cRC3DToRI::ExecSetCameraMatrices");
constexpr auto kSetCameraFrustum =
    MakeRICommand<cCameraFrustumRecord, ExecSetCameraFrustum>("cRC3DToRI::ExecSetCameraFrustum");
constexpr auto kSetCameraBlurPercentZ =
    MakeRICommand<cCameraValueRecord, ExecSetCameraBlurPercentZ>("cRC3DToRI::ExecSetCameraBlurPercentZ");
constexpr auto kSetCameraBlurPercentW =
    MakeRICommand<cCameraValueRecord, ExecSetCameraBlurPercentW>("cRC3DToRI::ExecSetCameraBlurPercentW");
constexpr auto kSetCameraPostParams =
    MakeRICommand<cCameraParamsRecord, ExecSetCameraPostParams>("cRC3DToRI::ExecSetCameraPostParams");

}  // namespace

bool EnqueueCreateCamera(cRC3DToRI& queue, cRIHandleCell* cell, const cRICameraDesc& desc)
{
    return queue.Enqueue(kCreateCamera, cell, desc);
}

bool EnqueueSetCameraName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    // The copy is made here, before queuing, so the record carries a text that the caller does not
    // hold.
    return queue.Enqueue(kSetCameraName, cell, PrivateCopy(name));
}

bool EnqueueSetCameraMatrices(cRC3DToRI& queue, cRIHandleCell* cell, const mat4x3& view, const mat4x4& projection)
{
    return queue.Enqueue(kSetCameraMatrices, cell, view, projection);
}

bool EnqueueSetCameraFrustum(cRC3DToRI& queue, cRIHandleCell* cell, const cRIFrustum& frustum)
{
    return queue.Enqueue(kSetCameraFrustum, cell, frustum);
}

bool EnqueueSetCameraBlurPercentZ(cRC3DToRI& queue, cRIHandleCell* cell, float value)
{
    return queue.Enqueue(kSetCameraBlurPercentZ, cell, value);
}

bool EnqueueSetCameraBlurPercentW(cRC3DToRI& queue, cRIHandleCell* cell, float value)
{
    return queue.Enqueue(kSetCameraBlurPercentW, cell, value);
}

bool EnqueueSetCameraPostParams(cRC3DToRI& queue, cRIHandleCell* cell, const float params[4])
{
    // The params array arrives as a pointer, so its four floats are copied into the record now
    // instead of being read from the caller's memory when the command runs.
    cCameraParamsRecord record{cell, {}};
    std::copy_n(params, 4, record.params);
    return queue.Enqueue(kSetCameraPostParams, record);
}

bool EnqueueDestroyCamera(cRC3DToRI& queue, cRIHandleCell* cell)
{
    // No camera-specific command is queued; the shared twin release does the destroying.
    return EnqueueReleaseTwin(queue, cell);
}
