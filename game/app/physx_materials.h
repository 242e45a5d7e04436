#pragma once
// The game's surface materials. So far what the car handling reads: each material's name and
// braking factor, and the table from the twelve surface kinds to entries of `Materials` that
// Init builds (a kind without a material of its name takes entry 0).

#include <cstdint>
#include <string>
#include <vector>

struct cZNTPhysxMaterialData {
    std::string Name;            // collision material name
    float BrakingForce = 0.0f;   // the surface's braking factor for the car handling
};

class cZNTPhysxMaterials {
public:
    static constexpr int32_t kSurfaceKinds = 12;

    static cZNTPhysxMaterials& Get();

    // Rebuilds SurfaceMaterialIndex from the names of Materials; the first equal name wins.
    void Init();
    // The braking factor of a surface kind's material; 0 when there is no material to read.
    float BrakingForceOf(int32_t surfaceKind) const;

    std::vector<cZNTPhysxMaterialData> Materials;
    std::vector<uint32_t> SurfaceMaterialIndex;   // per surface kind 0..11
};
