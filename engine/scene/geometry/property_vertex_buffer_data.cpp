/*
 * Serves a vertex buffer's elements to the property system as text vertices, going through the
 * cBufferDataAccess table, with the element size taken from the stride given by the vertex format
 * callback. Every path checks for a format first: without one, text loading is ended instead of
 * begun, ToString gives empty text, memory usage is zero and binary reading fails. The binary form
 * is each vertex with its multi-byte components byte-swapped. Writing swaps a copy of each vertex,
 * while reading swaps the whole buffer in place after the raw bytes arrive.
 */
#include "engine/scene/geometry/geometry_properties.h"

#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"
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
    // The stride is unknown without a format, so any pending text load is ended rather than a new
    // one begun.
    if (m_format(owner) == nullptr)
        m_text.End(m_access);
    else
        m_text.Begin(m_access, owner, count, kBufferLockWrite);
}

void cPropertyVertexBufferData::InsertFromString(cObject* owner, int32_t, const cStringW& text) const
{
    uint8_t* cursor = m_text.Cursor(owner);
    if (cursor == nullptr)
        return;
    const c3DVertexFormat& format = *m_format(owner);
    // ParseVertexText fills one vertex at the cursor, and the cursor then moves by one stride.
    ParseVertexText(text, format, cursor);
    m_text.Advance(m_access, format.Stride());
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
    // Count times stride: 100 vertices of a 32-byte format give 3200.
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
    return WriteBufferElements(m_access, owner, stream, count, [&](const uint8_t* vertices) {
        const cVertexComponentList components(*format);
        const uint32_t stride = format->Stride();
        // Vertices are swapped in a 256-byte copy, leaving the const buffer untouched; a larger
        // stride fails the write before any vertex is written.
        uint8_t vertex[256];
        bool written = stride <= sizeof vertex;
        for (int32_t v = 0; written && v < count; ++v) {
            std::memcpy(vertex, vertices + static_cast<uint64_t>(v) * stride, stride);
            SwapVertexComponents(vertex, 1, stride, components);
            written = stream.Write(stride, vertex) == stride;
        }
        return written;
    });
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
    // The count is read before the format is checked; either failure returns false, and Read then
    // records the error on the loader.
    if (!stream.ReadU32(count) || format == nullptr)
        return false;
    return ReadBufferElements(m_access, owner, stream, count, format->Stride(), [&](uint8_t* vertices) {
        // The component list is built once and applied to every vertex.
        SwapVertexComponents(vertices, count, format->Stride(), cVertexComponentList(*format));
    });
}

void cPropertyVertexBufferData::Copy(const cObject*, cObject*, cObjectCopy&, int) const {}
