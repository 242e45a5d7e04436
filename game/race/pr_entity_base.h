#pragma once
// cPREntityBase: the template of the race's level nodes (cPREntity). Beside the entity template
// it names a cooked collision mesh ("phb") for the node's static collision and the surface of
// that mesh.

#include "engine/world/entity/entity_base.h"

#include <cstdint>

class cPHBResource;

class cPREntityBase : public cEntityBase {
    BRISOLT_CLASS(cPREntityBase, cEntityBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // The collision mesh, null when none or when the reference is not a "phb" resource.
    cPHBResource* PhysicsBin() const;
    void SetPhysicsBin(cPHBResource* resource);

    // The mesh's surface, a cPHBMaterialEnum value (0 "Tarmac").
    int32_t PhysicsMaterial = 0;

private:
    cGlobalRef m_physicsBin;
};
