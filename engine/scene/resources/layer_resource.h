#pragma once
// cLayerResource ("layer"): a render layer description: a big-endian 32-bit length, then that
// many bytes of text, kept in a memory stream for the render layer system.

#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource.h"

class cLayerResource : public cFileResource {
    BRISOLT_CLASS(cLayerResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    // False, holding no text, when the length is missing or beyond the payload.
    bool Load(cStream& stream) override;
    void Unload() override;

    cMemoryStream& Stream() { return m_stream; }

private:
    cMemoryStream m_stream;
};
