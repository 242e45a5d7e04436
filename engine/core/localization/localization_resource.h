#pragma once
// cLocalizationResource: a localization file (".loc") as a resource. Load keeps the file's
// bytes, parses them into a cLocalizationData and hands that to the localization server; a
// file that does not parse changes nothing (the previous data stays, the server gets nothing).
// Header bits 0x8000 and 0x10000 are set at construction.

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/localization_data.h"
#include "engine/core/resources/resource.h"

class cLocalizationResource : public cFileResource {
    BRISOLT_CLASS(cLocalizationResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cLocalizationResource();
    ~cLocalizationResource() override;

    // Destroys the data; the file's bytes stay.
    void Unload() override;
    // Copies the payload into the memory stream, reads it back through its envelope (a "BRIS"
    // header may ask for zlib or LZ4), parses it into new data that replaces the old, and hands
    // the data to the current localization server.
    bool Load(cStream& stream) override;
    // The file's bytes as loaded, envelope included.
    bool CopyTo(cStream& stream);

    // Null before the first load and after Unload.
    const cLocalizationData* GetData() const { return m_data; }

private:
    cLocalizationData* m_data = nullptr;    // owned
    cMemoryStream m_bytes;
};
