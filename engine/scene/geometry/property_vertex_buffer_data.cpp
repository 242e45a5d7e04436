#include "engine/scene/geometry/geometry_properties.h"

#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"
#include "engine/scene/geometry/byte_stage.h"
#include "engine/scene/geometry/vertex_components.h"
#include "engine/scene/geometry/vertex_text.h"

#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyVertexBufferData);

cPropertyVertexBufferData::cPropertyVertexBufferData(const char* name, cBufferDataAccess access,
                                                     c3DVertexFormat* (*format)(const cObject* buffer))
    : cProperty(name), m_access(access), m_format(format)
{
    SetFlags(kPropertyElements);
}

int32_t cPropertyVertexBufferData::GetCount(const cObject* owner) const
{
    return m_access.count(owner);
}

int32_t cPropertyVertexBufferData::GetCapacity(const cObject* owner) const
{
    return m_access.count(owner);
}

void cPropertyVertexBufferData::Reserve(cObject* owner, int32_t count) const
{
    EndTextLoad();
    if (m_format(owner) == nullptr || count <= 0 || !m_access.allocate(owner, count))
        return;
    m_cursor = m_access.lock(owner, kBufferLockWrite, 0, count);
    if (m_cursor == nullptr)
        return;
    m_loading = owner;
    m_read = 0;
    m_expected = count;
}

void cPropertyVertexBufferData::InsertFromString(cObject* owner, int32_t, const cStringW& text) const
{
    if (m_loading.Get() != owner || owner == nullptr)
        return;
    const c3DVertexFormat& format = *m_format(owner);
    ParseVertexText(text, format, m_cursor);
    m_cursor += format.Stride();
    if (++m_read >= m_expected)
        EndTextLoad();
}

cStringW cPropertyVertexBufferData::ToString(const cObject* owner, int32_t index) const
{
    cStringW text;
    const c3DVertexFormat* format = m_format(owner);
    if (format == nullptr || index < 0 || index >= m_access.count(owner))
        return text;
    cObject* buffer = const_cast<cObject*>(owner);
    if (const uint8_t* vertex = m_access.lock(buffer, kBufferLockRead, index, 1)) {
        VertexToText(vertex, *format, text);
        m_access.unlock(buffer);
    }
    return text;
}

uint32_t cPropertyVertexBufferData::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    const c3DVertexFormat* format = m_format(owner);
    return format != nullptr ? static_cast<uint32_t>(m_access.count(owner)) * format->Stride() : 0;
}

bool cPropertyVertexBufferData::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyVertexBufferData::WriteBinary(const cObject* owner, cStream& stream) const
{
    const c3DVertexFormat* format = m_format(owner);
    const int32_t count = format != nullptr ? m_access.count(owner) : 0;
    if (!stream.WriteU32(static_cast<uint32_t>(count < 0 ? 0 : count)))
        return false;
    if (count <= 0)
        return true;
    cObject* buffer = const_cast<cObject*>(owner);
    const uint8_t* vertices = m_access.lock(buffer, kBufferLockRead, 0, count);
    if (vertices == nullptr)
        return false;
    const cVertexComponentList components(*format);
    const uint32_t stride = format->Stride();
    uint8_t vertex[256];
    bool written = stride <= sizeof vertex;
    for (int32_t v = 0; written && v < count; ++v) {
        std::memcpy(vertex, vertices + static_cast<uint64_t>(v) * stride, stride);
        SwapVertexComponents(vertex, 1, stride, components);
        written = stream.Write(stride, vertex) == stride;
    }
    m_access.unlock(buffer);
    return written;
}

bool cPropertyVertexBufferData::Read(cObject* owner, cObjectLoader& loader) const
{
    if (ReadBinary(owner, loader.Stream()))
        return true;
    loader.SetError();
    return false;
}

bool cPropertyVertexBufferData::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t count = 0;
    const c3DVertexFormat* format = m_format(owner);
    if (!stream.ReadU32(count) || format == nullptr || count > INT32_MAX)
        return false;
    const uint64_t bytes = uint64_t{count} * format->Stride();
    const int64_t left = stream.GetBytesLeft();
    if (bytes > INT32_MAX || (left >= 0 && bytes > static_cast<uint64_t>(left)))
        return false;
    // A stream that cannot tell its length is read first, so that its bytes bound the buffer.
    cByteStage staged;
    if (left < 0 && !staged.Fill(stream, bytes))
        return false;
    if (!m_access.allocate(owner, static_cast<int32_t>(count)))
        return false;
    if (count == 0)
        return true;
    uint8_t* vertices = m_access.lock(owner, kBufferLockWriteOnce, 0, static_cast<int32_t>(count));
    if (vertices == nullptr)
        return false;
    const bool complete = left < 0 ? staged.CopyTo(vertices) : stream.Read(bytes, vertices) == bytes;
    if (complete)
        SwapVertexComponents(vertices, count, format->Stride(), cVertexComponentList(*format));
    m_access.unlock(owner);
    return complete;
}

void cPropertyVertexBufferData::Copy(const cObject*, cObject*, cObjectCopy&, int) const {}

void cPropertyVertexBufferData::EndTextLoad() const
{
    if (cObject* owner = m_loading.Get())
        m_access.unlock(owner);
    m_loading = nullptr;
    m_cursor = nullptr;
    m_read = 0;
    m_expected = 0;
}
