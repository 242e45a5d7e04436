/*
 * Swaps skin textures on an entity's model. At Start, the template component collects the global
 * ids of the loaded skin descriptors written for its entity template, and it resolves them by
 * index on demand. The run-time component first gives its entity sub-meshes of its own.
 * SetTextureId then picks a skin, acquires its package, records the previous skin index and passes
 * the four texture names to ApplyTextures. ApplyTextures rebinds the matching samplers through
 * ReplaceTextureInTree and releases the previous skin's package. The four Current*TextureName
 * fields are both the match key for the next swap and what each swap updates.
 */
#include "engine/world/texture_changer/texture_changer_component.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/scene/texture/three_d_texture.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/game/game.h"
#include "engine/world/game/texture_changer_package_handler.h"
#include "engine/world/texture_changer/texture_changer_resource.h"

BRISOLT_REGISTER_CLASS(cTextureChangerComponentBase);
BRISOLT_REGISTER_CLASS(cTextureChangerComponent);

namespace {


// The samplers a skin replaces, in the order of its four texture names.
const char* const kSkinSamplers[] = {"Diffuse", "SpecularController", "ReflectionController", "Normal"};

// Null when there is no game; callers then skip acquiring and releasing packages.
cTextureChangerPackageHandler* PackageHandler()
{
    cGame* game = cGame::Instance();
    return game != nullptr ? game->TextureChangerPackages() : nullptr;
}

// The texture of the loaded texture resource of that name (lower-cased, '\' made '/'); null for
// the empty name or none loaded.
c3DTexture* FindSkinTexture(const cString& name)
{
    cResourceManager* resources = cResourceManager::Instance();
    cResource* resource = name.IsEmpty() || resources == nullptr ? nullptr : resources->FindResourceByPath(name);
    if (resource == nullptr || !resource->IsA(cTextureResource::Class()))
        return nullptr;
    return static_cast<cTextureResource*>(resource)->Texture();
}

}  // namespace

int32_t ReplaceTextureInTree(c3DNode* node, const cString& sampler, const cString& current, c3DTexture* texture)
{
    if (node == nullptr)
        return 0;
    int32_t replaced = 0;
    for (int32_t i = 0; i < node->SubMeshCount(); ++i) {
        c3DSubMesh* subMesh = node->SubMeshAt(i);
        const c3DTexture* shown = subMesh != nullptr ? subMesh->FindTexture(sampler) : nullptr;
        // Sub-meshes showing another texture through this sampler, or none, keep it; e.g. a wheel
        // showing its own diffuse texture is skipped while the body texture is current.
        if (shown == nullptr || !(shown->GetName() == current))
            continue;
        subMesh->SetTexture(sampler, texture);
        ++replaced;
    }
    for (int32_t i = 0; i < node->ChildCount(); ++i)
        replaced += ReplaceTextureInTree(node->ChildAt(i), sampler, current, texture);
    return replaced;
}

void cTextureChangerComponentBase::DeclareProperties(cClassRecord& record)
{
    using C = cTextureChangerComponentBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("DefaultDiffuseTextureName", &C::DefaultDiffuseTextureName).FileFilter(kSkinTextureFilter);
    declare.Add<cPropertyString>("DefaultSpecularTextureName", &C::DefaultSpecularTextureName)
        .FileFilter(kSkinTextureFilter);
    declare.Add<cPropertyString>("DefaultReflectionMaskTextureName", &C::DefaultReflectionMaskTextureName)
        .FileFilter(kSkinTextureFilter);
    declare.Add<cPropertyString>("DefaultNormalTextureName", &C::DefaultNormalTextureName).FileFilter(kSkinTextureFilter);
    declare.Add<cPropertyString>("DefaultTextureID", &C::DefaultTextureID);
}

void cTextureChangerComponentBase::Start()
{
    const cResourceManager* resources = cResourceManager::Instance();
    const cEntityBase* entityBase = EntityBase();
    if (resources == nullptr || entityBase == nullptr)
        return;
    for (const cObject* object : resources->GetResources()) {
        if (object == nullptr || !object->IsA(cTextureChangerResource::Class()))
            continue;
        const auto* skin = static_cast<const cTextureChangerResource*>(object);
        // A descriptor is gathered only when its BaseName equals the entity template's name
        // exactly.
        if (skin->BaseName == entityBase->GetName())
            m_skinList.PushBack(GlobalIdOf(skin));
    }
}

cTextureChangerResource* cTextureChangerComponentBase::Skin(int32_t index) const
{
    // Checked before indexing, so the -1 held by CurrentSkinIndex and OldSkinIndex before any skin
    // gives null.
    if (index < 0 || index >= m_skinList.Count())
        return nullptr;
    // Ids rather than pointers are stored, so a descriptor renamed or unloaded after Start
    // resolves to null here instead of to a stale object.
    cGlobalObject* found = FindGlobal(m_skinList[index], true);
    return found != nullptr && found->IsA(cTextureChangerResource::Class()) ? static_cast<cTextureChangerResource*>(found)
                                                                            : nullptr;
}

void cTextureChangerComponent::DeclareProperties(cClassRecord& record)
{
    using C = cTextureChangerComponent;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("CurrentDiffuseTextureName", &C::CurrentDiffuseTextureName).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyString>("CurrentSpecularTextureName", &C::CurrentSpecularTextureName)
        .Flag(kPropAttrIdentifying);
    declare.Add<cPropertyString>("CurrentReflectionMaskTextureName", &C::CurrentReflectionMaskTextureName)
        .Flag(kPropAttrIdentifying);
    declare.Add<cPropertyString>("CurrentNormalTextureName", &C::CurrentNormalTextureName).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyInt>("CurrentSkinIndex", &C::CurrentSkinIndex).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyInt>("OldSkinIndex", &C::OldSkinIndex).Flag(kPropAttrIdentifying);
}

void cTextureChangerComponent::Init()
{
    cComponent::Init();
    cEntity* entity = GetEntity();
    // Sub-meshes of its own keep this entity's texture swaps from reaching other entities made
    // from the same template.
    if (c3DNode* node = entity != nullptr ? entity->GetModelNode() : nullptr)
        node->MakeSubMeshesUnique(true);
}

void cTextureChangerComponent::OnStartRunning()
{
    // No texture id yet: the template's default skin is applied, if it has one, through
    // SetTextureId, which also acquires its package.
    if (m_currentTextureId.IsEmpty()) {
        if (!Template().DefaultTextureID.IsEmpty())
            SetTextureId(Template().DefaultTextureID);
        return;
    }
    // A stop showed the default textures but kept the skin and its package: show the skin again.
    if (const cTextureChangerResource* skin = Template().Skin(CurrentSkinIndex))
        ApplyTextures(skin->DiffuseTextureName, skin->SpecularTextureName, skin->ReflectionMaskTextureName,
                      skin->NormalTextureName);
}

void cTextureChangerComponent::OnStopRunning()
{
    const cTextureChangerComponentBase& base = Template();
    ApplyTextures(base.DefaultDiffuseTextureName, base.DefaultSpecularTextureName, base.DefaultReflectionMaskTextureName,
                  base.DefaultNormalTextureName);
}

bool cTextureChangerComponent::SetTextureId(const cString& id)
{
    // An id that is already current returns true without acquiring its package again; e.g. setting
    // skin1 twice leaves its package count at 1.
    if (id == m_currentTextureId)
        return true;
    const cTextureChangerComponentBase& base = Template();
    cString* current[] = {&CurrentDiffuseTextureName, &CurrentSpecularTextureName, &CurrentReflectionMaskTextureName,
                          &CurrentNormalTextureName};
    const cString* defaults[] = {&base.DefaultDiffuseTextureName, &base.DefaultSpecularTextureName,
                                 &base.DefaultReflectionMaskTextureName, &base.DefaultNormalTextureName};
    // Empty current names take the template defaults, so that ApplyTextures has a name to match
    // samplers against; this happens even when no skin matches below.
    for (int i = 0; i < 4; ++i) {
        if (current[i]->IsEmpty())
            *current[i] = *defaults[i];
    }
    for (int32_t i = 0; i < base.SkinList().Count(); ++i) {
        const cTextureChangerResource* skin = base.Skin(i);
        // A skin whose diffuse texture is already shown is passed over, and the search goes on to
        // the next skin with that id.
        if (skin == nullptr || !(skin->TextureID == id) || skin->DiffuseTextureName == CurrentDiffuseTextureName)
            continue;
        // The new package is acquired before ApplyTextures releases the old one. A package shared
        // by both skins therefore goes from 1 to 2 and back to 1 and is never unloaded in between.
        if (cTextureChangerPackageHandler* packages = PackageHandler())
            packages->AcquirePackage(skin->PackageName);
        // The previous index is kept only until ApplyTextures releases its package and resets it
        // to -1.
        OldSkinIndex = CurrentSkinIndex;
        CurrentSkinIndex = i;
        m_currentTextureId = id;
        ApplyTextures(skin->DiffuseTextureName, skin->SpecularTextureName, skin->ReflectionMaskTextureName,
                      skin->NormalTextureName);
        return true;
    }
    // No skin applied: the skin state stays as it was, though the current names may have taken the
    // defaults above.
    return false;
}

void cTextureChangerComponent::ApplyTextures(const cString& diffuse, const cString& specular,
                                             const cString& reflectionMask, const cString& normal)
{
    const cString* names[] = {&diffuse, &specular, &reflectionMask, &normal};
    cString* current[] = {&CurrentDiffuseTextureName, &CurrentSpecularTextureName, &CurrentReflectionMaskTextureName,
                          &CurrentNormalTextureName};
    cEntity* entity = GetEntity();
    c3DNode* node = entity != nullptr ? entity->GetModelNode() : nullptr;
    for (int i = 0; i < 4; ++i) {
        // A name that is empty or not loaded leaves that kind of texture untouched.
        c3DTexture* texture = FindSkinTexture(*names[i]);
        // The current name changes only when some sampler was actually rebound, so it keeps naming
        // what the model shows.
        if (texture != nullptr && ReplaceTextureInTree(node, cString(kSkinSamplers[i]), *current[i], texture) > 0)
            *current[i] = texture->GetName();
    }
    // When reached from OnStartRunning's re-show or from OnStopRunning, OldSkinIndex is normally
    // -1. Nothing is released then, and the held package count stays at one across restarts.
    if (OldSkinIndex < 0)
        return;
    const cTextureChangerResource* old = Template().Skin(OldSkinIndex);
    cTextureChangerPackageHandler* packages = PackageHandler();
    if (old != nullptr && packages != nullptr)
        packages->ReleasePackage(old->PackageName);
    OldSkinIndex = -1;
}
