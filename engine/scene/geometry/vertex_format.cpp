/*
 * Packs vertex elements into descriptions and keeps one shared c3DVertexFormat for each distinct
 * description. Every constructed format joins a function-local list, which Shared scans for a
 * matching stride field and element list before it makes a new format. The destructor takes the
 * format out of that list again. A new format from Shared gets the caller's reference and then
 * SetupProperties, which queues the render-side twin's creation. The destructor queues the twin's
 * destruction on the current queue, or releases it at once when there is no queue.
 */
#include "engine/scene/geometry/vertex_format.h"

#include "engine/core/containers/array.h"
#include "engine/render/commands/resource_commands.h"
#include "engine/render/commands/twin_cell.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DVertexFormat);

namespace {

// Every live format, for sharing; entries leave with their format.
cArray<c3DVertexFormat*>& LiveFormats()
{
    static cArray<c3DVertexFormat*> formats;
    return formats;
}

}  // namespace

bool c3DVertexFormatDesc::AddElement(uint32_t type, uint32_t usage)
{
    if (count >= kMaxElements)
        return false;
    // Each element starts where the previous one ends: a type 3 element (12 bytes) at 0 puts the
    // next at 12.
    uint32_t offset = 0;
    if (count > 0) {
        const c3DVertexElement& previous = elements[count - 1];
        offset = previous.offset + ElementTypeBytes(previous.type);
    }
    elements[count++] = {offset, type, usage};
    return true;
}

bool c3DVertexFormatDesc::SameElements(const c3DVertexFormatDesc& other) const
{
    if (count != other.count)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!(elements[i] == other.elements[i]))
            return false;
    }
    return true;
}

c3DVertexFormat* c3DVertexFormat::Shared(const c3DVertexFormatDesc& desc)
{
    for (c3DVertexFormat* format : LiveFormats()) {
        // The stride field is compared as given, so a description with stride 0 and one with its
        // packed stride written out give two formats.
        if (format->m_desc.stride == desc.stride && format->m_desc.SameElements(desc)) {
            format->AddRef();
            return format;
        }
    }
    auto* format = new (14) c3DVertexFormat(desc);
    if (format == nullptr)
        return nullptr;
    format->AddRef();
    format->SetupProperties(0);
    return format;
}

c3DVertexFormat::c3DVertexFormat(const c3DVertexFormatDesc& desc) : m_desc(desc)
{
    // An out-of-range count becomes 0, so with stride 0 the format has no elements and a stride of
    // 0.
    if (m_desc.count < 0 || m_desc.count > c3DVertexFormatDesc::kMaxElements)
        m_desc.count = 0;
    m_stride = m_desc.stride;
    if (m_stride == 0 && m_desc.count > 0) {
        const c3DVertexElement& last = m_desc.elements[m_desc.count - 1];
        m_stride = last.offset + ElementTypeBytes(last.type);
    }
    LiveFormats().PushBack(this);
}

c3DVertexFormat::~c3DVertexFormat()
{
    cArray<c3DVertexFormat*>& formats = LiveFormats();
    for (int32_t i = 0; i < formats.Count(); ++i) {
        if (formats[i] == this) {
            formats.RemoveAt(i);
            break;
        }
    }
    if (m_cell == nullptr)
        return;
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr)
        EnqueueDestroyResource(*queue, m_cell);
    else
        ReleaseTwinAndFreeCell(m_cell);
}

void c3DVertexFormat::SetupProperties(int flag)
{
    cObject::SetupProperties(flag);
    if (cRC3DToRI* queue = AllocateTwinCell(m_cell); queue != nullptr)
        EnqueueCreateVertexFormat(*queue, m_cell, m_desc.elements, m_desc.count);
}
