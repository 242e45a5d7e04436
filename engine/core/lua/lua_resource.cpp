/*
 * Registers the Lua script resource kind with file extension "lua", marks it streamed, and copies
 * loaded bytes into its memory stream.
 */
#include "engine/core/lua/lua_resource.h"

#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS(cLuaResource);

void cLuaResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("lua", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cLuaResource::cLuaResource()
{
    SetFlags(kResourceStreamed);
}

bool cLuaResource::Load(cStream& stream)
{
    if (!m_stream.Open(StreamWrite)) {
        return false;
    }
    int64_t size = stream.GetTotalSize();
    int64_t copied = m_stream.CopyFrom(stream, size);
    m_stream.Close();
    // A negative total size counts as success whatever was copied.
    return size < 0 || copied == size;
}
