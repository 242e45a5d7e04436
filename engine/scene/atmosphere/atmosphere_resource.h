#pragma once
// cAtmosphereResource: the resource kind "atmosphere", an object file holding the look of a
// level's sky, light, fog and water as a cAtmosphereSettings object (atmosphere_settings.h), its
// content.
//
// A settings resource always holds a settings object after Load; Unload drops it, and the next
// Load or CreateDefault makes a fresh one, so nothing carries over from one file to the next.

#include "engine/core/resources/resource.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"

class cAtmosphereResource : public cFileResource {
    BRISOLT_CLASS(cAtmosphereResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cAtmosphereResource();
    ~cAtmosphereResource() override;

    // A fresh settings object (pool 5) replaces the held one and points back at the resource.
    void CreateDefault();
    // A fresh settings object read from the object file the stream holds, then initialised.
    // False, with the fresh defaults kept, when the file does not read.
    bool Load(cStream& stream) override;
    // Releases the settings object.
    void Unload() override;
    // The settings object, null while none is held.
    cObject* GetContent() override { return m_settings; }

    cAtmosphereSettings* Settings() const { return m_settings; }

private:
    cAtmosphereSettings* m_settings = nullptr;  // owned
};
