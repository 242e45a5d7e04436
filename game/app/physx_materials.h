#pragma once
// The game's surface materials: cZNTPhysxMaterials, a server of the stub content file, holds one
// cZNTPhysxMaterialData per collision material of the level geometry (friction, restitution,
// anisotropy, combine modes and the car handling's braking factor). Init builds the table from
// the twelve surface kinds to entries of Materials; the car handling reads each wheel's braking
// factor through it, and the track loading hands every material to the physics core.

#include "engine/core/containers/array.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"

#include <cstdint>

// How two touching materials combine their friction or restitution (the physics SDK's numbers).
enum ePhysxMaterialCombineMode : int32_t {
    PHYSX_MATERIAL_COMBINE_AVERAGE = 0,
    PHYSX_MATERIAL_COMBINE_MIN = 1,
    PHYSX_MATERIAL_COMBINE_MULTIPLY = 2,
    PHYSX_MATERIAL_COMBINE_MAX = 3,
    NUM_PHYSX_MATERIAL_COMBINE_MODES = 4,
};

// The combine modes' names, for the two combine-mode properties.
class ecPHYSX_MATERIAL_COMBINE_MODE : public cAttributeEnumItem {
    BRISOLT_CLASS(ecPHYSX_MATERIAL_COMBINE_MODE, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cZNTPhysxMaterialData : public cObject {
    BRISOLT_CLASS(cZNTPhysxMaterialData, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cString Name;                     // collision material name; its string id names the material
    float DynamicFriction = 0.0f;
    float StaticFriction = 0.0f;
    float Restitution = 0.0f;
    float DynamicFrictionV = 0.0f;    // along the second anisotropy axis
    float StaticFrictionV = 0.0f;
    float3 DirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    bool Anistropic = false;          // anisotropic friction
    bool DisableFriction = false;
    bool DisableStringFriction = false;   // disables strong friction
    float BrakingForce = 0.0f;        // the car handling's braking factor; not a physics value
    int32_t FrictionCombineMode = PHYSX_MATERIAL_COMBINE_AVERAGE;
    int32_t RestitutionCombineMode = PHYSX_MATERIAL_COMBINE_AVERAGE;
};

// What the physics core is handed for one material.
struct cZNTPhysxMaterialDesc {
    uint32_t materialId = 0;          // string id of the name
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    float3 dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    uint8_t anisotropic = 0;
    uint8_t disableFriction = 0;
    uint8_t disableStrongFriction = 0;
    int32_t frictionCombineMode = 0;
    int32_t restitutionCombineMode = 0;
};

class cZNTPhysxMaterials : public cStubContent {
    BRISOLT_CLASS(cZNTPhysxMaterials, cStubContent);

public:
    static constexpr int32_t kSurfaceKinds = 12;

    static void DeclareProperties(cClassRecord& record);

    // The newest server becomes the instance; its destruction clears it.
    cZNTPhysxMaterials();
    ~cZNTPhysxMaterials() override;

    // The server; an empty one while none exists (programs and tests without the stub).
    static cZNTPhysxMaterials& Get();

    // Rebuilds SurfaceMaterialIndex from the names of Materials (string ids, so case counts):
    // the first equal name wins, a kind without one takes entry 0.
    void Init() override;
    // The braking factor of a surface kind's material; a kind outside 0..11 reads kind 0's, and
    // without a material to read it is 0.
    float BrakingForceOf(int32_t surfaceKind) const;
    // The material's descriptor for the physics core.
    static cZNTPhysxMaterialDesc Descriptor(const cZNTPhysxMaterialData& material);

    cMPtrArray<cZNTPhysxMaterialData> Materials;   // in file order
    cArray<uint32_t> SurfaceMaterialIndex;          // per surface kind 0..11

private:
    struct EmptyTag {};
    explicit cZNTPhysxMaterials(EmptyTag) {}
};
