#pragma once
// cOceanResource: the resource kind "ocean", an object file holding a cOceanSettings object, its
// content. Like the atmosphere: a fresh settings object replaces the held one at every Load, so
// nothing carries over from one file to the next.
//
// cEnumOceanPresets: the choices of an atmosphere's OceanPresetName, the names of the presets
// of "common/render/materials/system/ocean.psts" in file order while that file is loaded, else
// only "DefaultPreset".

#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/resources/resource.h"

class cOceanSettings : public cObject {
    BRISOLT_CLASS(cOceanSettings, cObject);
};

class cOceanResource : public cFileResource {
    BRISOLT_CLASS(cOceanResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cOceanResource();
    ~cOceanResource() override;

    // A fresh settings object (pool 5) replaces the held one.
    void CreateDefault();
    // A fresh settings object read from the object file the stream holds. False, with the fresh
    // settings kept, when the file does not read.
    bool Load(cStream& stream) override;
    // Releases the settings object.
    void Unload() override;
    cObject* GetContent() override { return m_settings; }

    cOceanSettings* Settings() const { return m_settings; }

private:
    cOceanSettings* m_settings = nullptr;   // owned
};

class cEnumOceanPresets : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumOceanPresets, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};
