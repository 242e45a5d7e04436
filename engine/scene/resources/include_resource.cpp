/*
 * Holds a stream's bytes in memory; Unload empties the memory stream by opening it for writing and
 * closing it.
 */
#include "engine/scene/resources/include_resource.h"

BRISOLT_REGISTER_CLASS(cIncludeResource);

bool cIncludeResource::Load(cStream& stream)
{
    if (!m_stream.Open(StreamWrite))
        return false;
    const int64_t size = stream.GetTotalSize();
    const int64_t copied = m_stream.CopyFrom(stream, size);
    m_stream.Close();
    // A stream that reports a negative size is accepted whatever was copied.
    return size < 0 || copied == size;
}

void cIncludeResource::Unload()
{
    if (m_stream.Open(StreamWrite))
        m_stream.Close();
}
