#pragma once
// cMaterialResource: a material script (".mat") run into a material description, paired with
// the presets file of the same name ("car.mat" with "car.psts", "shaders\x" with
// "shaders/x.psts"), whose presets then follow the material's parameters.

#include "engine/core/resources/resource.h"
#include "engine/render/desc/material_desc.h"

// Runs the ".mat" script of that lower-cased name into the description; false when it fails.
using cMaterialScriptLoader = bool (*)(const cString& name, cStream& stream, c3DMaterialDesc& desc);
void SetMaterialScriptLoader(cMaterialScriptLoader loader);

// Makes (or finds) the engine material of that material resource name, with one reference for
// the caller: the 3D engine's material registry.
using cMaterialMaker = cObject* (*)(const cString& name);
void SetMaterialMaker(cMaterialMaker maker);

// The presets file of a material: lower-cased, "\" turned into "/", a trailing ".mat" replaced by
// ".psts" (appended when there is none).
cString PresetFileNameOf(const cString& materialName);

class cMaterialResource : public cFileResource {
    BRISOLT_CLASS(cMaterialResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    // Lower-cases the name, runs the script and binds the presets.
    bool Load(cStream& stream) override;
    // Empties the description.
    void Unload() override;
    // With at least one parameter: the paired presets resource, when it is loaded, syncs its
    // container with the parameters.
    void BindPresets();

    c3DMaterialDesc& Desc() { return m_desc; }
    // The engine material made from the description, with one reference for the caller; null
    // while no material maker is set.
    cObject* GetMaterial();

private:
    c3DMaterialDesc m_desc;
};
