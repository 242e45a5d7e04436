#include "engine/render/commands/texture_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/queue/private_text.h"

namespace {

struct alignas(16) cTextureNameRecord {
    cRIHandleCell* cell;
    cString name;
};

struct alignas(16) cUpdateTextureRecord {
    cRIHandleCell* cell;
    uint32_t size;
    void* data;
    uint32_t mipSkip;
};

struct alignas(16) cRebuildTextureRecord {
    cRebuildTextureRecord(cRIHandleCell* target, const cRITextureDesc& description) : cell(target), desc(description)
    {
        desc.name = PrivateCopy(description.name);
    }

    cRIHandleCell* cell;
    cRITextureDesc desc;
};

struct alignas(16) cAssignTextureRecord {
    cRIHandleCell* cell;
    cRIHandleCell* other;
};

// A new twin over the old twin's device texture (none without an old twin).
void ReplaceTwin(cRIHandleCell* cell, IDirect3DBaseTexture9* device, const cRITextureDesc& desc)
{
    SetCurrentPoolIndex(5);
    cRITexture* texture = new (5) cRITexture(device, desc);
    StoreTwin(cell, texture);
    if (texture != nullptr && texture->DeviceTexture() == nullptr)
        texture->CreateDeviceTexture();
}

void ExecSetTextureName(cTextureNameRecord& record)
{
    cRITexture* old = TwinOf<cRITexture>(record.cell);
    if (old == nullptr)
        return;
    cRITextureDesc desc = old->Desc();
    desc.name = record.name;
    ReplaceTwin(record.cell, old->DeviceTexture(), desc);
}

void ExecUpdateTexture(cUpdateTextureRecord& record)
{
    if (cRITexture* texture = TwinOf<cRITexture>(record.cell))
        texture->LoadFromMemory(record.data, record.size, record.mipSkip);
    FreeToPool(record.data);
}

void ExecRebuildTexture(cRebuildTextureRecord& record)
{
    cRITexture* old = TwinOf<cRITexture>(record.cell);
    const bool keep = old != nullptr && old->Desc().format == record.desc.format;
    ReplaceTwin(record.cell, keep ? old->DeviceTexture() : nullptr, record.desc);
}

void ExecAssignTexture(cAssignTextureRecord& record)
{
    StoreTwin(record.cell, TwinOf<cRITexture>(record.other));
}

constexpr auto kSetTextureName = MakeRICommand<cTextureNameRecord, ExecSetTextureName>("cRC3DToRI::ExecSetTextureName");
constexpr auto kUpdateTexture = MakeRICommand<cUpdateTextureRecord, ExecUpdateTexture>("cRC3DToRI::ExecUpdateTexture");
constexpr auto kRebuildTexture =
    MakeRICommand<cRebuildTextureRecord, ExecRebuildTexture>("cRC3DToRI::ExecRebuildTexture");
constexpr auto kAssignTexture = MakeRICommand<cAssignTextureRecord, ExecAssignTexture>("cRC3DToRI::ExecAssignTexture");
}  // namespace

bool EnqueueSetTextureName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetTextureName, cell, PrivateCopy(name));
}

bool EnqueueUpdateTexture(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t size, void* fileData, uint32_t mipSkip)
{
    if (queue.Enqueue(kUpdateTexture, cell, size, fileData, mipSkip))
        return true;
    FreeToPool(fileData);
    return false;
}

bool EnqueueRebuildTexture(cRC3DToRI& queue, cRIHandleCell* cell, const cRITextureDesc& desc)
{
    return queue.Enqueue(kRebuildTexture, cell, desc);
}

bool EnqueueAssignTexture(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* other)
{
    return queue.Enqueue(kAssignTexture, cell, other);
}
