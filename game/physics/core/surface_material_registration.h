#pragma once
// Hands the surface materials server's materials to the physics core, which makes a physics
// material of each under the string id of its name (a name already made keeps its first one).

class PhysXCore;
class cZNTPhysxMaterials;

void RegisterSurfaceMaterials(PhysXCore& core, const cZNTPhysxMaterials& materials);
