#pragma once
// The raw-data resource kinds of the car packs' block databases: a file's bytes as they are,
// unparsed, found by name with FetchBlockFile (block_database.h).
//   cZNT_IDSResource, kind "ids": one 32-bit id per record.
//   cZNT_OBJECTResource, kind "objects": the records back to back.
// Neither has a content object.

#include "engine/core/resources/resource.h"
#include "game/app/game_vector.h"

#include <cstddef>
#include <cstdint>

class cRawDataResource : public cFileResource {
    BRISOLT_CLASS(cRawDataResource, cFileResource);

public:
    // Every byte from the stream's position to its end replaces the held bytes; on a read error
    // nothing is kept and the count read so far is returned.
    std::size_t LoadResourceFileBytes(cStream& stream);
    // Frees the bytes; the size becomes 0.
    void UnloadResourceFileBytes() { m_content.Clear(); }

    bool Load(cStream& stream) override;
    void Unload() override { UnloadResourceFileBytes(); }

    const uint8_t* Content() const { return m_content.Data(); }
    uint32_t ContentSize() const { return static_cast<uint32_t>(m_content.Count()); }

private:
    GameVector<uint8_t> m_content;
};

class cZNT_IDSResource : public cRawDataResource {
    BRISOLT_CLASS(cZNT_IDSResource, cRawDataResource);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cZNT_OBJECTResource : public cRawDataResource {
    BRISOLT_CLASS(cZNT_OBJECTResource, cRawDataResource);

public:
    static void DeclareProperties(cClassRecord& record);
};
