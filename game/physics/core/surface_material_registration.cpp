/*
 * Copies each non-null material of the surface materials server into a physics material record and
 * hands it to the core, one AddMaterial call per material in list order.
 */
#include "game/physics/core/surface_material_registration.h"

#include "game/app/physx_materials.h"
#include "game/physics/core/physx_core.h"

void RegisterSurfaceMaterials(PhysXCore& core, const cZNTPhysxMaterials& materials)
{
    for (int32_t i = 0; i < materials.Materials.Count(); ++i) {
        // A null entry is skipped and produces no record.
        if (materials.Materials[i] == nullptr)
            continue;
        // The physics stand-in has no strong-friction switch, so that flag goes no further.
        const cZNTPhysxMaterialDesc desc = cZNTPhysxMaterials::Descriptor(*materials.Materials[i]);
        PhysXMaterialRecord record;
        record.name = desc.materialId;
        record.dynamicFriction = desc.dynamicFriction;
        record.staticFriction = desc.staticFriction;
        record.restitution = desc.restitution;
        record.anisotropicDynamicFriction = desc.dynamicFrictionV;
        record.anisotropicStaticFriction = desc.staticFrictionV;
        record.directionOfAnisotropy = NxVec3(desc.dirOfAnisotropy.x, desc.dirOfAnisotropy.y, desc.dirOfAnisotropy.z);
        record.anisotropic = desc.anisotropic;
        record.disableFriction = desc.disableFriction;
        // The server's combine-mode enums are passed on as plain unsigned values.
        record.frictionCombineMode = uint32_t(desc.frictionCombineMode);
        record.restitutionCombineMode = uint32_t(desc.restitutionCombineMode);
        core.AddMaterial(record);
    }
}
