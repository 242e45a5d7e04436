/*
 * Loads raw resources as one unparsed byte block. Load asks LoadResourceFileBytes for every
 * remaining byte of the stream and succeeds only when the count read matches. The two subclasses
 * differ only in the file extension their class records declare.
 */
#include "game/app/raw_data_resource.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"

#include <climits>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRawDataResource);
BRISOLT_REGISTER_CLASS(cZNT_IDSResource);
BRISOLT_REGISTER_CLASS(cZNT_OBJECTResource);

std::size_t cRawDataResource::LoadResourceFileBytes(cStream& stream)
{
    m_content.Clear();
    const int64_t size = stream.GetBytesLeft();
    GameVector<uint8_t> bytes;
    // An empty, unknown-size or oversized stream, or a failed resize, keeps nothing and reports 0
    // bytes.
    if (size <= 0 || size > INT32_MAX || !bytes.Resize(static_cast<std::size_t>(size)))
        return 0;
    const std::size_t read = stream.Read(bytes.Count(), bytes.Data());
    // A short read leaves the content empty, because the bytes are moved in only when the whole
    // size arrived.
    if (read == bytes.Count())
        m_content = std::move(bytes);
    return read;
}

bool cRawDataResource::Load(cStream& stream)
{
    const int64_t size = stream.GetBytesLeft();
    // An empty stream reads 0 of 0 bytes, so it loads successfully with no content.
    return size >= 0 && LoadResourceFileBytes(stream) == static_cast<std::size_t>(size);
}

void cZNT_IDSResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extension("ids", kClassAttrFileExtensions);
    record.Attributes().Insert(&extension);
}

void cZNT_OBJECTResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extension("objects", kClassAttrFileExtensions);
    record.Attributes().Insert(&extension);
}
