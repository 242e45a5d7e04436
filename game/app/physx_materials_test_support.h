#pragma once
// Test helper: appends a material of the given name and braking factor to a materials server.

#include "game/app/physx_materials.h"

inline cZNTPhysxMaterialData& AddTestMaterial(cZNTPhysxMaterials& materials, const char* name, float brakingForce = 0.0f)
{
    auto* material = new cZNTPhysxMaterialData;
    material->Name = cString(name);
    material->BrakingForce = brakingForce;
    materials.Materials.PushBack(material);
    return *material;
}
