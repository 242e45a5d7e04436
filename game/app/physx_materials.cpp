#include "game/app/physx_materials.h"

#include "engine/platform/string_hash.h"

namespace {

// Collision material name of each surface kind.
constexpr const char* kSurfaceMaterialNames[cZNTPhysxMaterials::kSurfaceKinds] = {
    "collision_tarmac", "collision_dirt", "collision_sand", "collision_snow", "collision_ice",   "collision_oil",
    "collision_loose_sand", "collision_wall", "collision_pit", "Col_Barrel_Water", "collision_sakura", "collision_rumble",
};

}  // namespace

cZNTPhysxMaterials& cZNTPhysxMaterials::Get()
{
    static cZNTPhysxMaterials materials;
    return materials;
}

void cZNTPhysxMaterials::Init()
{
    SurfaceMaterialIndex.clear();
    for (const char* name : kSurfaceMaterialNames) {
        uint32_t index = 0;
        for (uint32_t m = 0; m < Materials.size(); ++m)
            if (StringHash(Materials[m].Name) == StringHash(name)) {
                index = m;
                break;
            }
        SurfaceMaterialIndex.push_back(index);
    }
}

float cZNTPhysxMaterials::BrakingForceOf(int32_t surfaceKind) const
{
    const size_t kind = surfaceKind >= 0 && surfaceKind < kSurfaceKinds ? size_t(surfaceKind) : 0;
    if (kind >= SurfaceMaterialIndex.size() || SurfaceMaterialIndex[kind] >= Materials.size())
        return 0.0f;
    return Materials[SurfaceMaterialIndex[kind]].BrakingForce;
}
