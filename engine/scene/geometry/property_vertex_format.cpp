/*
 * Exposes a buffer's vertex format as a list of (type, usage) integer pairs, read and replaced
 * through the cVertexFormatAccess getter and setter. Text loading keeps state across calls:
 * Reserve records the owner and the expected element count, each InsertFromString adds one pair to
 * m_desc, and the pair that reaches the count turns the description into a shared format and
 * stores it. The binary form is a 32-bit count followed by a type byte and a usage byte per
 * element. Formats come from c3DVertexFormat::Shared, whose reference is released once the setter
 * has taken its own.
 */
#include "engine/scene/geometry/geometry_properties.h"

#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyVertexFormat);

cPropertyVertexFormat::cPropertyVertexFormat(const char* name, cVertexFormatAccess access)
    : cProperty(name), m_access(access)
{
    SetFlags(kPropertyElements);
}

int32_t cPropertyVertexFormat::GetCount(const cObject* owner) const
{
    const c3DVertexFormat* format = m_access.format(owner);
    return format != nullptr ? format->ElementCount() : 0;
}

int32_t cPropertyVertexFormat::GetCapacity(const cObject*) const
{
    return c3DVertexFormatDesc::kMaxElements;
}

void cPropertyVertexFormat::Reserve(cObject* owner, int32_t count) const
{
    m_desc.Clear();
    // A count outside 0 to kMaxElements leaves no loading owner, so the inserts that follow are
    // ignored.
    const bool fits = count >= 0 && count <= c3DVertexFormatDesc::kMaxElements;
    m_loading = fits ? owner : nullptr;
    m_expected = fits ? count : 0;
}

void cPropertyVertexFormat::InsertFromString(cObject* owner, int32_t, const cStringW& text) const
{
    // Text for another owner, or text arriving after the format was stored, is dropped.
    if (m_loading.Get() != owner || owner == nullptr)
        return;
    int32_t pair[2];
    ParseIntegers(2, pair, text);
    m_desc.AddElement(static_cast<uint32_t>(pair[0]), static_cast<uint32_t>(pair[1]));
    // After Reserve(owner, 3), the first two pairs only accumulate; the third stores the format
    // and ends the load.
    if (m_desc.count < m_expected)
        return;
    StoreFormat(owner, m_desc);
    m_loading = nullptr;
    m_desc.Clear();
}

cStringW cPropertyVertexFormat::ToString(const cObject* owner, int32_t index) const
{
    cStringW text;
    const c3DVertexFormat* format = m_access.format(owner);
    if (format == nullptr || index < 0 || index >= format->ElementCount())
        return text;
    // Type comes first, then usage, the order InsertFromString parses.
    const int32_t pair[2] = {static_cast<int32_t>(format->Element(index).type),
                             static_cast<int32_t>(format->Element(index).usage)};
    IntsToText(text, 2, pair);
    return text;
}

uint32_t cPropertyVertexFormat::GetMemoryUsage(const cObject* owner, cObjectSet*, uint32_t) const
{
    // A fixed estimate: four elements report 64 bytes.
    return static_cast<uint32_t>(GetCount(owner)) * 12 + 16;
}

bool cPropertyVertexFormat::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyVertexFormat::Read(cObject* owner, cObjectLoader& loader) const
{
    if (ReadBinary(owner, loader.Stream()))
        return true;
    loader.SetError();
    return false;
}

bool cPropertyVertexFormat::WriteBinary(const cObject* owner, cStream& stream) const
{
    const c3DVertexFormat* format = m_access.format(owner);
    const int32_t count = format != nullptr ? format->ElementCount() : 0;
    bool written = stream.WriteU32(static_cast<uint32_t>(count));
    for (int32_t i = 0; written && i < count; ++i) {
        written = stream.WriteByte(static_cast<uint8_t>(format->Element(i).type)) &&
                  stream.WriteByte(static_cast<uint8_t>(format->Element(i).usage));
    }
    return written;
}

bool cPropertyVertexFormat::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t count = 0;
    // Counts above kMaxElements fail before any element is read, and the owner's format is
    // replaced only once every pair has been read.
    if (!stream.ReadU32(count) || count > c3DVertexFormatDesc::kMaxElements)
        return false;
    c3DVertexFormatDesc desc;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        uint8_t usage = 0;
        if (!stream.ReadU8(type) || !stream.ReadU8(usage))
            return false;
        desc.AddElement(type, usage);
    }
    StoreFormat(owner, desc);
    return true;
}

void cPropertyVertexFormat::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    // The destination shares the source's format object; the extra reference keeps it alive across
    // the setter, whatever order the setter takes and drops references in.
    c3DVertexFormat* format = m_access.format(source);
    if (format != nullptr)
        format->AddRef();
    m_access.setFormat(destination, format);
    if (format != nullptr)
        format->Release();
}

void cPropertyVertexFormat::StoreFormat(cObject* owner, const c3DVertexFormatDesc& desc) const
{
    c3DVertexFormat* format = c3DVertexFormat::Shared(desc);
    m_access.setFormat(owner, format);
    if (format != nullptr)
        format->Release();
}
