/*
 * Registers the surface-material classes with the reflection system, declares their file
 * properties, and keeps the newest materials server reachable through Get. Init maps each of the
 * twelve surface kinds to the first material whose name's string id equals that kind's collision
 * material name. BrakingForceOf reads that table with every index guarded, and Descriptor copies a
 * material's physics values for the physics core.
 */
#include "game/app/physx_materials.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/platform/string_hash.h"

BRISOLT_REGISTER_CLASS(ecPHYSX_MATERIAL_COMBINE_MODE);
BRISOLT_REGISTER_CLASS(cZNTPhysxMaterialData);
BRISOLT_REGISTER_CLASS(cZNTPhysxMaterials);

namespace {

constexpr int32_t kClassAttrServerFlag = 4;       
// Collision material name of each surface kind.
constexpr const char* kSurfaceMaterialNames[cZNTPhysxMaterials::kSurfaceKinds] = {
    "collision_tarmac", "collision_dirt", "collision_sand", "collision_snow", "collision_ice",   "collision_oil",
    "collision_loose_sand", "collision_wall", "collision_pit", "Col_Barrel_Water", "collision_sakura", "collision_rumble",
};

cZNTPhysxMaterials* s_instance = nullptr;

uint32_t NameId(const cString& name)
{
    // Hashes the text by its length, so the id equals StringHash of the same characters given as a
    // C string.
    return StringHash(std::string_view(name.Text(), size_t(name.Length())));
}

}  // namespace

void ecPHYSX_MATERIAL_COMBINE_MODE::Fill(cObject*)
{
    int32_t value = 0;
    // Values count up from 0 in list order, so the names map to the enum's numbers 0 to 4,
    // NUM_PHYSX_MATERIAL_COMBINE_MODES included.
    for (const char16_t* name : {u"PHYSX_MATERIAL_COMBINE_AVERAGE", u"PHYSX_MATERIAL_COMBINE_MIN",
                                 u"PHYSX_MATERIAL_COMBINE_MULTIPLY", u"PHYSX_MATERIAL_COMBINE_MAX",
                                 u"NUM_PHYSX_MATERIAL_COMBINE_MODES"}) {
        AddValue(value++);
        AddName(cStringW(name));
    }
}

void cZNTPhysxMaterialData::DeclareProperties(cClassRecord& record)
{
    using C = cZNTPhysxMaterialData;
    // Static so the attribute lives as long as the program; it makes Name the property that names
    // each material.
    static cAttributeString namingProperty("Name", kClassAttrNamingProperty);
    record.Attributes().Insert(&namingProperty);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Name", &C::Name);
    declare.Add<cPropertyFloat>("DynamicFriction", &C::DynamicFriction);
    declare.Add<cPropertyFloat>("StaticFriction", &C::StaticFriction);
    declare.Add<cPropertyFloat>("Restitution", &C::Restitution);
    declare.Add<cPropertyFloat>("DynamicFrictionV", &C::DynamicFrictionV);
    declare.Add<cPropertyFloat>("StaticFrictionV", &C::StaticFrictionV);
    declare.Add<cPropertyFloat3>("DirOfAnisotropy", &C::DirOfAnisotropy);
    declare.Add<cPropertyBool>("Anistropic", &C::Anistropic);
    declare.Add<cPropertyBool>("DisableFriction", &C::DisableFriction);
    declare.Add<cPropertyBool>("DisableStringFriction", &C::DisableStringFriction);
    // Both combine modes are plain integers read through the enum attribute, so a file may give a
    // mode by its name or by its number.
    declare.Add<cPropertyEnum>("FrictionCombineMode", &C::FrictionCombineMode).Attribute<ecPHYSX_MATERIAL_COMBINE_MODE>();
    declare.Add<cPropertyEnum>("RestitutionCombineMode", &C::RestitutionCombineMode)
        .Attribute<ecPHYSX_MATERIAL_COMBINE_MODE>();
    declare.Add<cPropertyFloat>("BrakingForce", &C::BrakingForce);
}

void cZNTPhysxMaterials::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrServerFlag);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Materials", &cZNTPhysxMaterials::Materials);
}

cZNTPhysxMaterials::cZNTPhysxMaterials()
{
    s_instance = this;
}

cZNTPhysxMaterials::~cZNTPhysxMaterials()
{
    if (s_instance == this)
        s_instance = nullptr;
}

cZNTPhysxMaterials& cZNTPhysxMaterials::Get()
{
    // Built once through the private constructor, which leaves s_instance alone, so the fallback
    // never becomes the instance.
    static cZNTPhysxMaterials empty{EmptyTag{}};
    return s_instance != nullptr ? *s_instance : empty;
}

void cZNTPhysxMaterials::Init()
{
    cStubContent::Init();
    // Cleared first so a second Init rebuilds the table instead of appending to it.
    SurfaceMaterialIndex.Clear();
    // Walks the names in kind order, so entry k of the table belongs to surface kind k; kind 7,
    // for example, looks for collision_wall.
    for (const char* name : kSurfaceMaterialNames) {
        const uint32_t id = StringHash(name);
        uint32_t index = 0;
        for (int32_t m = 0; m < Materials.Count(); ++m)
            if (Materials[m] != nullptr && NameId(Materials[m]->Name) == id) {
                // The break keeps the first equal name; a kind with no match keeps index 0, the
                // same value a match at entry 0 gives.
                index = uint32_t(m);
                break;
            }
        SurfaceMaterialIndex.PushBack(index);
    }
}

float cZNTPhysxMaterials::BrakingForceOf(int32_t surfaceKind) const
{
    // Example: kind 40 or kind -1 reads kind 0's entry.
    const int32_t kind = surfaceKind >= 0 && surfaceKind < kSurfaceKinds ? surfaceKind : 0;
    // A table shorter than the kind, as before any Init, reads as no material.
    if (kind >= SurfaceMaterialIndex.Count())
        return 0.0f;
    const uint32_t index = SurfaceMaterialIndex[kind];
    // Guards against an index past the end of Materials, as when the list shrank after Init, and
    // against a null entry.
    if (index >= uint32_t(Materials.Count()) || Materials[int32_t(index)] == nullptr)
        return 0.0f;
    return Materials[int32_t(index)]->BrakingForce;
}

cZNTPhysxMaterialDesc cZNTPhysxMaterials::Descriptor(const cZNTPhysxMaterialData& material)
{
    cZNTPhysxMaterialDesc desc;
    // BrakingForce is not copied, since it belongs to the car handling and not to the physics
    // core.
    desc.materialId = NameId(material.Name);
    desc.dynamicFriction = material.DynamicFriction;
    desc.staticFriction = material.StaticFriction;
    desc.restitution = material.Restitution;
    desc.dynamicFrictionV = material.DynamicFrictionV;
    desc.staticFrictionV = material.StaticFrictionV;
    desc.dirOfAnisotropy = material.DirOfAnisotropy;
    desc.anisotropic = material.Anistropic ? 1 : 0;
    desc.disableFriction = material.DisableFriction ? 1 : 0;
    desc.disableStrongFriction = material.DisableStringFriction ? 1 : 0;
    desc.frictionCombineMode = material.FrictionCombineMode;
    desc.restitutionCombineMode = material.RestitutionCombineMode;
    return desc;
}
