#pragma once
// cLuaResource: the resource kind of a Lua script (files "lua"): the script's bytes, the whole
// payload of its package entry, in a memory stream that the module loader opens for reading.

#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource.h"

class cLuaResource : public cFileResource {
    BRISOLT_CLASS(cLuaResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    // Sets header bit kResourceStreamed.
    cLuaResource();

    // Copies the rest of the stream into the memory stream. False when the memory stream does
    // not open or not every byte arrives.
    bool Load(cStream& stream) override;

    cMemoryStream& GetStream() { return m_stream; }

private:
    cMemoryStream m_stream;
};
