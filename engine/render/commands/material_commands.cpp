#include "engine/render/commands/material_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/platform.h"

namespace {

struct alignas(16) cCreateMaterialRecord {
    cRIHandleCell* cell;
    c3DMaterialDesc desc;
};

struct alignas(16) cMaterialNameRecord {
    cRIHandleCell* cell;
    cString name;
};

void ExecCreateMaterial(cCreateMaterialRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    SetCurrentPoolIndex(5);
    StoreTwin(record.cell, new (5) cRIMaterial(*platform, record.desc));
}

void ExecSetMaterialName(cMaterialNameRecord& record)
{
    if (cRIMaterial* material = TwinOf<cRIMaterial>(record.cell))
        material->SetName(record.name);
}

constexpr auto kCreateMaterial =
    MakeRICommand<cCreateMaterialRecord, ExecCreateMaterial>("cRC3DToRI::ExecCreateMaterial");
constexpr auto kSetMaterialName =
    MakeRICommand<cMaterialNameRecord, ExecSetMaterialName>("cRC3DToRI::ExecSetMaterialName");

}  // namespace

bool EnqueueCreateMaterial(cRC3DToRI& queue, cRIHandleCell* cell, const c3DMaterialDesc& desc)
{
    return queue.Enqueue(kCreateMaterial, cell, desc);
}

bool EnqueueSetMaterialName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetMaterialName, cell, name);
}
