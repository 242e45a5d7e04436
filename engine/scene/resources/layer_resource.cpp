/*
 * Reads a 32-bit length, then copies exactly that many bytes into memory; any bytes after them are
 * not taken.
 */
#include "engine/scene/resources/layer_resource.h"

#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS(cLayerResource);

void cLayerResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("layer", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

bool cLayerResource::Load(cStream& stream)
{
    Unload();
    uint32_t length = 0;
    if (!stream.ReadU32(length))
        return false;
    const int64_t left = stream.GetBytesLeft();
    // Checked only when the stream knows what is left; otherwise the copy count decides.
    if (left >= 0 && length > static_cast<uint64_t>(left))
        return false;
    if (!m_stream.Open(StreamWrite))
        return false;
    const int64_t copied = m_stream.CopyFrom(stream, length);
    m_stream.Close();
    if (copied == length)
        return true;
    // A short copy is emptied again, so a failed load holds no text.
    Unload();
    return false;
}

void cLayerResource::Unload()
{
    if (m_stream.Open(StreamWrite))
        m_stream.Close();
}
