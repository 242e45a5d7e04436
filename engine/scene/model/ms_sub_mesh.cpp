/*
 * Sub-mesh set-up. Properties are declared for reflection. Names lose their numeric suffixes on
 * every SetName. Apply pushes material, preset, LOD scale, shadow switch and textures onto a
 * c3DSubMesh, and ReadFrom takes them back. Textures travel as global resource ids, turned into
 * texture objects through the global object manager and back through the resource manager. The
 * terrain variant ignores its argument and reads from the first terrain child of its owner's root.
 */
#include "engine/scene/model/ms_sub_mesh.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr_array.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/scene/model/model_setup.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_resource.h"

#include <cmath>
#include <cstdlib>

BRISOLT_REGISTER_CLASS(cMSSubMesh);
BRISOLT_REGISTER_CLASS(cMSTerrainSubMesh);

void cMSSubMesh::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("MaterialName", &cMSSubMesh::MaterialName).FileFilter("Material files (mat)|*.mat");
    declare.Add<cPropertyString>("MaterialPresetName", &cMSSubMesh::MaterialPresetName);
    declare.Add<cPropertyFloat>("LodDrop", &cMSSubMesh::LodDrop);
    declare.Add<cPropertyBool>("ShadowCaster", &cMSSubMesh::ShadowCaster);
    declare.Add<cPropertyGPtrArray>("Textures", &cMSSubMesh::Textures);
    declare.Add<cPropertyStringArray>("TextureNames", &cMSSubMesh::TextureNames);
}

namespace {

// Exactly the text "%d" prints for some 32-bit integer: an optional minus, no leading zero.
bool IsPrintedInt32(const char* text, int32_t length)
{
    // start is 1 when there is a leading minus, so the digit count and range check cover only the
    // magnitude.
    int32_t start = length > 0 && text[0] == '-' ? 1 : 0;
    const int32_t digits = length - start;
    // Rejects an empty tail, more than 10 digits, "01", "-0" and "-". A lone "0" passes.
    if (digits < 1 || digits > 10 || (text[start] == '0' && (digits > 1 || start == 1)))
        return false;
    // 64 bits hold any 10-digit value, so the bound check cannot overflow.
    int64_t value = 0;
    for (int32_t i = start; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    // The negative bound is one larger: "-2147483648" passes, while "2147483648" fails.
    return start == 1 ? value <= 2147483648LL : value <= 2147483647LL;
}

// Returns null for id 0, for no manager, for an unknown id, or for a resource that is not a
// texture resource.
c3DTexture* TextureOfResource(uint32_t id)
{
    cGlobalObjectManager* objects = cGlobalObjectManager::Instance();
    cGlobalObject* resource = id != 0 && objects != nullptr ? objects->FindObject(id) : nullptr;
    if (resource == nullptr || !resource->IsA(cTextureResource::Class()))
        return nullptr;
    return static_cast<cTextureResource*>(resource)->Texture();
}

// The texture name is lowercased and its backslashes turned to slashes before lookup. Not found
// gives 0, the same value Textures uses for none.
uint32_t ResourceIdOfTexture(const c3DTexture* texture)
{
    cResourceManager* manager = cResourceManager::Instance();
    if (texture == nullptr || manager == nullptr)
        return 0;
    cString name = texture->GetName();
    name.ToLower();
    name.ReplaceChar('\\', '/');
    cResource* resource = manager->FindResource(name);
    return resource != nullptr ? resource->GetGlobalID() : 0;
}

}  // namespace

// Walks back from the end. Each "_" whose tail up to the current cut is a printed integer moves
// the cut, and the first "_" with another tail stops it. "glass_2_x" stops at once and stays
// whole; "_7" becomes "".
cString StripNumericSuffixes(const cString& name)
{
    int32_t cut = name.Length();
    const char* text = name.Text();
    for (int32_t i = cut - 1; i >= 0; --i) {
        if (text[i] != '_')
            continue;
        if (!IsPrintedInt32(text + i + 1, cut - i - 1))
            break;
        cut = i;
    }
    return cString(text, cut);
}

void cMSSubMesh::SetName(const cString& name)
{
    cNamedObject::SetName(StripNumericSuffixes(name));
}

// LodDrop is repaired in the field before it reaches the sub-mesh, so the set-up keeps the
// repaired value. 7 and 0.005 become 1, and -0.5 stays as it is.
void cMSSubMesh::Apply(c3DSubMesh* subMesh)
{
    subMesh->SetMaterialByName(MaterialName);
    subMesh->SetMaterialPresetName(MaterialPresetName);
    if (std::fabs(LodDrop) > 1.01f || std::fabs(LodDrop) < 0.01f)
        LodDrop = 1.0f;
    subMesh->SetLodScale(LodDrop);
    subMesh->SetShadowCaster(ShadowCaster);
    subMesh->SendFlags();
    // When the arrays disagree in length, sampler names are collected from the sub-mesh's
    // material. Textures is resized to match, and new slots get 0.
    if (TextureNames.Count() != Textures.Count()) {
        subMesh->CollectMaterialSamplerNames(TextureNames);
        const int32_t old = Textures.Count();
        Textures.SetCount(TextureNames.Count());
        for (int32_t i = old; i < Textures.Count(); ++i)
            Textures[i] = 0;
    }
    // Bounded by both counts in case they still differ.
    for (int32_t i = 0; i < TextureNames.Count() && i < Textures.Count(); ++i)
        subMesh->SetTexture(TextureNames[i], TextureOfResource(Textures[i]));
}

// Goes through SetName, so the stored name loses its suffixes. MaterialName is empty when the
// material is missing or has no name.
void cMSSubMesh::ReadFrom(c3DSubMesh* subMesh)
{
    SetName(subMesh->GetName());
    LodDrop = subMesh->LodScale();
    ShadowCaster = subMesh->HasFlags(kSubMeshShadowCaster);
    const cObject* material = subMesh->Material();
    MaterialName = material != nullptr && material->IsA(cNamedObject::Class())
                       ? static_cast<const cNamedObject*>(material)->GetName()
                       : cString();
    MaterialPresetName = subMesh->MaterialPresetName();
    TextureNames.Clear();
    subMesh->CollectMaterialSamplerNames(TextureNames);
    Textures.Clear();
    // One id per sampler; 0 where the sampler has no texture or the texture has no loaded
    // resource.
    for (int32_t i = 0; i < TextureNames.Count(); ++i)
        Textures.PushBack(ResourceIdOfTexture(subMesh->FindTexture(TextureNames[i])));
}

void cMSTerrainSubMesh::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Owner links back to the holding cMSTerrainNode; MaterialPresetName is inherited from the
    // base declaration.
    declare.Add<cPropertyWPtr>("Owner", &cMSTerrainSubMesh::Owner).Flag(kPropAttrOwnerPointer);
    declare.Add<cPropertyInherited>("MaterialPresetName", &record);
}

cMSTerrainSubMesh::cMSTerrainSubMesh()
{
    cNamedObject::SetName(cString("_TerrainSubMeshes"));
}

// Only direct children of the root are searched. With no terrain owner, no root or no terrain
// child with a sub-mesh, the fields stay unchanged.
void cMSTerrainSubMesh::ReadFrom(c3DSubMesh*)
{
    cObject* owner = Owner.Get();
    c3DNode* root = owner != nullptr && owner->IsA(cMSTerrainNode::Class())
                        ? static_cast<cMSTerrainNode*>(owner)->Root()
                        : nullptr;
    for (int32_t i = 0; root != nullptr && i < root->ChildCount(); ++i) {
        c3DNode* child = root->ChildAt(i);
        if (child != nullptr && child->HasState(k3DNodeTerrain) && child->SubMeshCount() > 0) {
            cMSSubMesh::ReadFrom(child->SubMeshAt(0));
            break;
        }
    }
    // The base ReadFrom renamed this set-up after the terrain sub-mesh, so the fixed name is put
    // back.
    cNamedObject::SetName(cString("_TerrainSubMeshes"));
}
