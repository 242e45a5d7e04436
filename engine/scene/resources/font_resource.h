#pragma once
// cFontResource ("ttf;otf"): a TrueType or OpenType font file kept in memory for the glyph
// generator. The descriptor states its size in bytes (`Size`); loading reads exactly that many.

#include "engine/core/resources/resource.h"

#include <cstdint>

class cFontResource : public cFileResource {
    BRISOLT_CLASS(cFontResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cFontResource() override;

    // False, holding nothing, when the payload is shorter than `Size` or the block cannot be had.
    bool Load(cStream& stream) override;
    void Unload() override;

    uint32_t Size() const { return m_size; }
    void SetSize(uint32_t size) { m_size = size; }
    // The file bytes after a load (an empty block for `Size` 0), else null.
    const uint8_t* Data() const { return m_data; }

private:
    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
};
