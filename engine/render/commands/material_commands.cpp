/*
 * Render commands for materials. Record constructors replace every text they carry with a private
 * copy while still on the game side, so nothing in a record refers to the caller's strings after
 * Enqueue returns. Creation builds a cRIMaterial in pool 5 and stores it into the cell. The rename
 * and sampler commands resolve the cell's twin when they run and skip when it is missing; sampler
 * textures are cells resolved the same way.
 */
#include "engine/render/commands/material_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/queue/private_text.h"

namespace {

struct alignas(16) cCreateMaterialRecord {
    cCreateMaterialRecord(cRIHandleCell* target, const c3DMaterialDesc& description) : cell(target), desc(description)
    {
        // ForEachText hands each text of the copied description to the lambda, which swaps it for
        // a private copy.
        ForEachText(desc, [](cString& text) { text = PrivateCopy(text); });
    }

    cRIHandleCell* cell;
    c3DMaterialDesc desc;
};

struct alignas(16) cMaterialNameRecord {
    cRIHandleCell* cell;
    cString name;
};

struct alignas(16) cMaterialSamplersRecord {
    cMaterialSamplersRecord(cRIHandleCell* target, const cRIMaterialSamplerDesc* samplers, int32_t samplerCount)
        : cell(target), count(samplerCount)
    {
        // EnqueueSetMaterialSamplers has already checked count against kMaxSamplers, so the loop
        // stays within descs.
        for (int32_t i = 0; i < count; ++i) {
            descs[i] = samplers[i];
            descs[i].name = PrivateCopy(samplers[i].name);
            descs[i].state.name = PrivateCopy(samplers[i].state.name);
        }
    }

    cRIHandleCell* cell;
    int32_t count;
    cRIMaterialSamplerDesc descs[c3DMaterialDesc::kMaxSamplers];
};

void ExecCreateMaterial(cCreateMaterialRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    SetCurrentPoolIndex(5);
    // StoreTwin takes the cell's own reference to the new material.
    StoreTwin(record.cell, new (5) cRIMaterial(*platform, record.desc));
}

void ExecSetMaterialName(cMaterialNameRecord& record)
{
    if (cRIMaterial* material = TwinOf<cRIMaterial>(record.cell))
        material->SetName(record.name);
}

void ExecSetMaterialSamplers(cMaterialSamplersRecord& record)
{
    cRIMaterial* material = TwinOf<cRIMaterial>(record.cell);
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (material == nullptr || platform == nullptr)
        return;
    cRIMaterialSamplerSource sources[c3DMaterialDesc::kMaxSamplers];
    for (int32_t i = 0; i < record.count; ++i) {
        const cRIMaterialSamplerDesc& desc = record.descs[i];
        sources[i] = {desc.kind, desc.name, &desc.state,
                      desc.texture != nullptr ? TwinOf<cRITexture>(desc.texture) : nullptr, desc.value};
    }
    material->SetSamplers(*platform, record.count, sources);
}

constexpr auto kCreateMaterial =
    MakeRICommand<cCreateMaterialRecord, ExecCreateMaterial>("cRC3DToRI::ExecCreateMaterial");
constexpr auto kSetMaterialName =
    MakeRICommand<cMaterialNameRecord, ExecSetMaterialName>("cRC3DToRI::ExecSetMaterialName");
constexpr auto kSetMaterialSamplers =
    MakeRICommand<cMaterialSamplersRecord, ExecSetMaterialSamplers>("cRC3DToRI::ExecSetMaterialSamplers");

}  // namespace

bool EnqueueCreateMaterial(cRC3DToRI& queue, cRIHandleCell* cell, const c3DMaterialDesc& desc)
{
    return queue.Enqueue(kCreateMaterial, cell, desc);
}

bool EnqueueSetMaterialName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetMaterialName, cell, PrivateCopy(name));
}

bool EnqueueSetMaterialSamplers(cRC3DToRI& queue, cRIHandleCell* cell, const cRIMaterialSamplerDesc* samplers,
                                int32_t count)
{
    // Checked before anything is copied: a count of 33, or a positive count with null samplers,
    // returns false and queues nothing.
    if (count < 0 || count > c3DMaterialDesc::kMaxSamplers || (count > 0 && samplers == nullptr))
        return false;
    return queue.Enqueue(kSetMaterialSamplers, cell, samplers, count);
}
