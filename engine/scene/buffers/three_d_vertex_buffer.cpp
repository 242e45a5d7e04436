/*
 * Builds the vertex buffer on c3DBuffer. It holds a reference-counted vertex format and its own
 * unpack values. Its Create sizes the CPU copy and doubles it for shared dynamic usage, so the
 * base class can alternate between halves. SetupProperties makes the handle cell but creates only
 * once a format is set. Resubmit queues the last update from element 0 again, taken from the half
 * last sent.
 */
#include "engine/scene/buffers/three_d_vertex_buffer.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/geometry/geometry_properties.h"

BRISOLT_REGISTER_CLASS(c3DVertexBuffer);

void c3DVertexBufferDesc::SetFormat(c3DVertexFormat* vertexFormat)
{
    // AddRef comes before Release, so setting the same format again never drops its count to zero.
    if (vertexFormat != nullptr)
        vertexFormat->AddRef();
    if (format != nullptr)
        format->Release();
    format = vertexFormat;
}

void c3DVertexBuffer::DeclareProperties(cClassRecord& record)
{
    static const cVertexFormatAccess kFormatAccess{
        [](const cObject* buffer) { return static_cast<const c3DVertexBuffer*>(buffer)->m_format; },
        [](cObject* buffer, c3DVertexFormat* format) { static_cast<c3DVertexBuffer*>(buffer)->SetFormat(format); }};
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyVertexFormat>("Format", kFormatAccess);
    // The data property shares the format getter.
    declare.Add<cPropertyVertexBufferData>("ElementCount", c3DBuffer::DataAccess(), kFormatAccess.format);
}

c3DVertexBuffer::c3DVertexBuffer() : c3DBuffer(15, 0) {}

c3DVertexBuffer::c3DVertexBuffer(const c3DVertexBufferDesc& desc) : c3DBuffer(desc.usage, desc.count)
{
    SetFormat(desc.format);
    // Unpack values are copied into the buffer's own array.
    for (const cRIUnpackValue& value : desc.unpack)
        m_unpack.PushBack(value);
}

c3DVertexBuffer::~c3DVertexBuffer()
{
    // Drops the buffer's format reference.
    SetFormat(nullptr);
}

void c3DVertexBuffer::SetFormat(c3DVertexFormat* format)
{
    if (format != nullptr)
        format->AddRef();
    if (m_format != nullptr)
        m_format->Release();
    m_format = format;
}

void c3DVertexBuffer::SetupProperties(int flag)
{
    c3DBuffer::SetupProperties(flag);
    MakeCell();
    if (m_format != nullptr)
        Create();
}

void c3DVertexBuffer::Create()
{
    if (IsSharedDynamic())
        ReplaceCpuCopy(2 * m_count);
    else if ((m_usage & kBufferUsageCpuCopy) != 0)
        ReplaceCpuCopy(m_count);
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (queue == nullptr || RenderCell() == nullptr)
        return;
    EnqueueCreateVertexBuffer(*queue, RenderCell(), m_usage, m_count,
                              m_format != nullptr ? m_format->RenderCell() : nullptr, m_unpack.Data(),
                              m_unpack.Count());
    EnqueueCreateDeviceBuffer(*queue, RenderCell());
}

void c3DVertexBuffer::Resubmit()
{
    const cRIBufferRange last = LastLock();
    cRC3DToRI* queue = cRC3DToRI::Current();
    // Sends again only for a shared dynamic buffer whose last update started at element 0, and
    // only with a copy and a queue.
    if (!IsSharedDynamic() || last.first != 0 || CpuCopy() == nullptr || queue == nullptr)
        return;
    // Send switches halves after queuing, so Half() ^ 1 is the half last sent; Half itself is left
    // unchanged.
    EnqueueUpdateVertexBuffer(*queue, RenderCell(), HalfData(Half() ^ 1, 0), uint32_t(last.count) * ElementSize(),
                              last);
}
