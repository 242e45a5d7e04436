#pragma once
// Model set-up of one sub-mesh: which material, preset, textures, level-of-detail scale and
// shadow switch a sub-mesh of a model gets, found by name. Names are stored without their
// numeric suffixes ("body_1_12" is "body"), so sub-meshes that an exporter numbered share one
// set-up name. The terrain variant dresses every sub-mesh of a model's terrain nodes and reads
// itself from the first terrain node that has a sub-mesh.

#include "engine/core/containers/array.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class c3DSubMesh;

class cMSSubMesh : public cNamedObject {
    BRISOLT_CLASS(cMSSubMesh, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Cuts, repeatedly, a last "_" followed by exactly the "%d" text of a 32-bit integer.
    void SetName(const cString& name) override;
    // Dresses the sub-mesh; a LodDrop outside [0.01, 1.01] in absolute value is repaired to 1.
    virtual void Apply(c3DSubMesh* subMesh);
    // Takes the sub-mesh's dressing; textures by the global id of their loaded resource.
    virtual void ReadFrom(c3DSubMesh* subMesh);

    cArray<uint32_t> Textures;          // texture resource ids, 0 for none; same index as TextureNames
    cArray<cString> TextureNames;       // sampler names
    cString MaterialName;
    cString MaterialPresetName;
    float LodDrop = 1.0f;
    bool ShadowCaster = true;
};

// Names with the numeric suffixes cut (exposed for its table test).
cString StripNumericSuffixes(const cString& name);

class cMSTerrainSubMesh : public cMSSubMesh {
    BRISOLT_CLASS(cMSTerrainSubMesh, cMSSubMesh);

public:
    static void DeclareProperties(cClassRecord& record);

    cMSTerrainSubMesh();

    // Reads the first sub-mesh of the first terrain node (with one) below the owner's root; the
    // argument is not used. Keeps the name "_TerrainSubMeshes".
    void ReadFrom(c3DSubMesh* subMesh) override;

    cWPtr Owner;   // the cMSTerrainNode that holds it
};
