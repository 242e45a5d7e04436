#include "engine/render/commands/texture_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/platform/texture_formats.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kFirstBlockFormat = 16;
constexpr int32_t kLastBlockFormat = 20;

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
    cRIHandleCell* cell;
    cRITextureDesc desc;
};

struct alignas(16) cAssignTextureRecord {
    cRIHandleCell* cell;
    cRIHandleCell* other;
};

struct alignas(16) cTextureRectRecord {
    cRIHandleCell* cell;
    int32_t level;
    RECT rect;
    cRITextureBytes bytes;
    cRITextureRectLayout layout;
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

// Rows of the rectangle as stored: block rows for the block-compressed formats.
uint32_t StoredRows(const cRITexture& texture, const RECT& rect)
{
    const auto height = static_cast<uint32_t>(std::max<LONG>(rect.bottom - rect.top, 0));
    const int32_t format = texture.Desc().format;
    return format >= kFirstBlockFormat && format <= kLastBlockFormat ? (height + 3) / 4 : height;
}

void ExecUploadTextureRect(cTextureRectRecord& record)
{
    cRITexture* texture = TwinOf<cRITexture>(record.cell);
    if (texture != nullptr) {
        const cRILockedRect locked = texture->LockRect(record.level, &record.rect, 0);
        if (locked.data != nullptr) {
            const uint32_t rows = StoredRows(*texture, record.rect);
            const cRITextureRectLayout& layout = record.layout;
            const uint32_t rowBytes = std::min<uint32_t>(layout.rowBytes, static_cast<uint32_t>(locked.pitch));
            for (uint32_t r = 0; r < rows; ++r) {
                const uint64_t from = uint64_t{layout.offset} + uint64_t{r} * layout.pitch;
                if (from + rowBytes > record.bytes.size)
                    break;
                std::memcpy(static_cast<uint8_t*>(locked.data) + uint64_t{r} * static_cast<uint32_t>(locked.pitch),
                            record.bytes.data + from, rowBytes);
            }
            texture->Unlock(record.level);
        }
    }
    if (record.bytes.holder != nullptr)
        record.bytes.holder->Release();
}

void ExecReadTextureRect(cTextureRectRecord& record)
{
    cRITexture* texture = TwinOf<cRITexture>(record.cell);
    if (texture != nullptr) {
        const cRILockedRect locked = texture->LockRect(record.level, &record.rect, D3DLOCK_READONLY);
        if (locked.data != nullptr) {
            const uint64_t bytes = std::min<uint64_t>(uint64_t{StoredRows(*texture, record.rect)} *
                                                          static_cast<uint32_t>(locked.pitch),
                                                      record.bytes.size);
            std::memcpy(record.bytes.data, locked.data, bytes);
            texture->Unlock(record.level);
        }
    }
    if (record.bytes.holder != nullptr)
        record.bytes.holder->Release();
}

constexpr auto kSetTextureName = MakeRICommand<cTextureNameRecord, ExecSetTextureName>("cRC3DToRI::ExecSetTextureName");
constexpr auto kUpdateTexture = MakeRICommand<cUpdateTextureRecord, ExecUpdateTexture>("cRC3DToRI::ExecUpdateTexture");
constexpr auto kRebuildTexture =
    MakeRICommand<cRebuildTextureRecord, ExecRebuildTexture>("cRC3DToRI::ExecRebuildTexture");
constexpr auto kAssignTexture = MakeRICommand<cAssignTextureRecord, ExecAssignTexture>("cRC3DToRI::ExecAssignTexture");
constexpr auto kUploadTextureRect =
    MakeRICommand<cTextureRectRecord, ExecUploadTextureRect>("cRC3DToRI::ExecUploadTextureRect");
constexpr auto kReadTextureRect = MakeRICommand<cTextureRectRecord, ExecReadTextureRect>("cRC3DToRI::ExecReadTextureRect");

bool EnqueueRect(cRC3DToRI& queue, const cRICommand<cTextureRectRecord>& command, cTextureRectRecord record)
{
    if (record.bytes.holder != nullptr)
        record.bytes.holder->AddRef();
    if (queue.Enqueue(command, record))
        return true;
    if (record.bytes.holder != nullptr)
        record.bytes.holder->Release();
    return false;
}

}  // namespace

bool EnqueueSetTextureName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetTextureName, cell, name);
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

bool EnqueueUploadTextureRect(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const RECT& rect,
                              const cRITextureBytes& bytes, const cRITextureRectLayout& layout)
{
    return EnqueueRect(queue, kUploadTextureRect, cTextureRectRecord{cell, level, rect, bytes, layout});
}

bool EnqueueReadTextureRect(cRC3DToRI& queue, cRIHandleCell* cell, int32_t level, const RECT& rect,
                            const cRITextureBytes& bytes)
{
    return EnqueueRect(queue, kReadTextureRect, cTextureRectRecord{cell, level, rect, bytes, {}});
}
