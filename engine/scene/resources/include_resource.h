#pragma once
// cIncludeResource: a file held byte for byte in a memory stream, read by whoever includes it
// by name. No extension, no properties.

#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource.h"

class cIncludeResource : public cFileResource {
    BRISOLT_CLASS(cIncludeResource, cFileResource);

public:
    // Copies the whole stream; false when fewer bytes arrive than the stream announced.
    bool Load(cStream& stream) override;
    void Unload() override;

    cMemoryStream& Stream() { return m_stream; }

private:
    cMemoryStream m_stream;
};
