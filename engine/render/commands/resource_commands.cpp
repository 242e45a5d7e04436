/*
 * Queues the creation and destruction of render-side textures, images, vertex formats and vertex
 * declarations. Each Enqueue function builds a 16-byte-aligned record and queues it with a command
 * from MakeRICommand. The matching Exec function runs later on the render side and stores its
 * result in the handle cell. Textures are allocated directly, while images, formats and
 * declarations come from the current cRIPlatformWDX9 and are skipped when there is none. Textures,
 * images and formats are destroyed through the shared twin release, whereas a declaration is
 * handed back to the platform by its own command.
 */
#include "engine/render/commands/resource_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/platform/platform.h"
#include "engine/render/queue/private_text.h"

namespace {

// As with the render-target record, the name is replaced with a PrivateCopy result after the
// member-wise copy.
struct alignas(16) cCreateTextureRecord {
    cCreateTextureRecord(cRIHandleCell* target, const cRITextureDesc& description) : cell(target), desc(description)
    {
        desc.name = PrivateCopy(description.name);
    }

    cRIHandleCell* cell;
    cRITextureDesc desc;
};

struct alignas(16) cCreateImageRecord {
    cCreateImageRecord(cRIHandleCell* target, const cRIImageDesc& description) : cell(target), desc(description)
    {
        desc.name = PrivateCopy(description.name);
    }

    cRIHandleCell* cell;
    cRIImageDesc desc;
};

struct alignas(16) cCreateFormatRecord {
    cRIHandleCell* cell;
    cArray<cRIVertexElement> elements;
};

struct alignas(16) cCreateDeclarationRecord {
    cRIHandleCell* cell;
    cRIHandleCell* formats[cRIVertexDeclaration::kMaxStreams];
    int32_t count;
};

struct alignas(16) cDeclarationRecord {
    cRIHandleCell* cell;
};

// A twin that exists is rebuilt in place, so that whoever holds it sees the new description.
void ExecCreateTexture(cCreateTextureRecord& record)
{
    if (cRITexture* existing = TwinOf<cRITexture>(record.cell)) {
        existing->Rebuild(record.desc);
        return;
    }
    // With no twin yet, a new texture is stored in the cell first and only then gets its device
    // texture; that step is skipped if the allocation gave null.
    SetCurrentPoolIndex(5);
    cRITexture* texture = new (5) cRITexture(nullptr, record.desc);
    StoreTwin(record.cell, texture);
    if (texture != nullptr)
        texture->CreateDeviceTexture();
}

void ExecCreateImage(cCreateImageRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        StoreTwin(record.cell, platform->CreateImage(record.desc));
}

void ExecCreateVertexFormat(cCreateFormatRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        StoreMadeTwin(record.cell, platform->FindOrCreateVertexFormat(record.elements.Data(), record.elements.Count()));
}

// Slots from count upward stay null. count is at most kMaxStreams because the enqueue side rejects
// larger values.
void ExecCreateVertexDeclaration(cCreateDeclarationRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    cRIVertexFormat* formats[cRIVertexDeclaration::kMaxStreams] = {};
    for (int32_t i = 0; i < record.count; ++i)
        formats[i] = TwinOf<cRIVertexFormat>(record.formats[i]);
    StoreMadeTwin(record.cell, platform->FindOrCreateVertexDeclaration(formats, record.count));
}

// The cell's twin is cleared before the platform takes the declaration, so ReleaseTwinAndFreeCell
// then finds an empty cell. Without a platform or a twin, the cell is passed to
// ReleaseTwinAndFreeCell as it is.
void ExecDestroyVertexDeclaration(cDeclarationRecord& record)
{
    auto* declaration = TwinOf<cRIVertexDeclaration>(record.cell);
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (declaration != nullptr && platform != nullptr) {
        record.cell->twin = nullptr;
        platform->ReleaseVertexDeclaration(declaration);
    }
    ReleaseTwinAndFreeCell(record.cell);
}

constexpr auto kCreateTexture = MakeRICommand<cCreateTextureRecord, ExecCreateTexture>("cRC3DToRI::ExecCreateTexture");
constexpr auto kCreateImage = MakeRICommand<cCreateImageRecord, ExecCreateImage>("cRC3DToRI::ExecCreateImage");
constexpr auto kCreateVertexFormat =
    MakeRICommand<cCreateFormatRecord, ExecCreateVertexFormat>("cRC3DToRI::ExecCreateVertexFormat");
constexpr auto kCreateVertexDeclaration =
    MakeRICommand<cCreateDeclarationRecord, ExecCreateVertexDeclaration>("cRC3DToRI::ExecCreateVertexDeclaration");
constexpr auto kDestroyVertexDeclaration =
    MakeRICommand<cDeclarationRecord, ExecDestroyVertexDeclaration>("cRC3DToRI::ExecDestroyVertexDeclaration");

}  // namespace

bool EnqueueCreateTexture(cRC3DToRI& queue, cRIHandleCell* cell, const cRITextureDesc& desc)
{
    return queue.Enqueue(kCreateTexture, cell, desc);
}

bool EnqueueCreateImage(cRC3DToRI& queue, cRIHandleCell* cell, const cRIImageDesc& desc)
{
    return queue.Enqueue(kCreateImage, cell, desc);
}

// The elements are copied into an array from pool 5 and moved into the record, so the caller's
// buffer is not read after this returns. A count of zero or less queues an empty array.
bool EnqueueCreateVertexFormat(cRC3DToRI& queue, cRIHandleCell* cell, const cRIVertexElement* elements,
                               int32_t count)
{
    cArray<cRIVertexElement> copy(cMemoryManager::GetPool(5));
    for (int32_t i = 0; i < count; ++i)
        copy.PushBack(elements[i]);
    return queue.Enqueue(kCreateVertexFormat, cell, std::move(copy));
}

// An out-of-range count returns false with nothing queued; the resource test checks this with 17.
// Format slots past count stay null in the record.
bool EnqueueCreateVertexDeclaration(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* const* formatCells,
                                    int32_t count)
{
    if (count < 0 || count > cRIVertexDeclaration::kMaxStreams)
        return false;
    cCreateDeclarationRecord record{cell, {}, count};
    for (int32_t i = 0; i < count; ++i)
        record.formats[i] = formatCells[i];
    return queue.Enqueue(kCreateVertexDeclaration, record);
}

bool EnqueueDestroyResource(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return EnqueueReleaseTwin(queue, cell);
}

// This uses its own command rather than the shared twin release so that the declaration goes back
// to the platform.
bool EnqueueDestroyVertexDeclaration(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kDestroyVertexDeclaration, cell);
}
