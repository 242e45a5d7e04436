#pragma once
// The texture changer: skins of an entity without separate models. The component template
// gathers, when it starts, every loaded skin descriptor (texture_changer_resource.h) written for
// its entity template; the run-time component swaps textures on the entity's own copies of its
// model's sub-meshes when asked for a texture id, holding each skin's package through the game
// object's package handler (engine/world/game/texture_changer_package_handler.h). A sampler is
// swapped only where it shows the current texture of its kind, so parts of the model that use
// other textures keep them. Main thread only.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"
#include "engine/world/entity/component.h"

#include <cstdint>

class c3DNode;
class c3DTexture;
class cTextureChangerResource;

class cTextureChangerComponentBase : public cComponentBase {
    BRISOLT_CLASS(cTextureChangerComponentBase, cComponentBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Appends the global id of every loaded descriptor whose BaseName is this template's entity
    // template's name, in the resource manager's order.
    void Start() override;

    // The skin at the index of the skin list; null past the list or when its descriptor is no
    // longer loaded.
    cTextureChangerResource* Skin(int32_t index) const;
    const cArray<uint32_t>& SkinList() const { return m_skinList; }

    // The textures the model shows before any skin.
    cString DefaultDiffuseTextureName;
    cString DefaultSpecularTextureName;
    cString DefaultReflectionMaskTextureName;
    cString DefaultNormalTextureName;
    // The skin applied when the entity starts running; empty: none.
    cString DefaultTextureID;

private:
    cArray<uint32_t> m_skinList;   // global ids of the descriptors
};

class cTextureChangerComponent : public cComponent {
    BRISOLT_CLASS(cTextureChangerComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    // Gives the entity's model node and its children sub-meshes of their own.
    void Init() override;
    // The template's DefaultTextureID, unless a texture id was set before; a skin set before is
    // shown again (a stop shows the defaults).
    void OnStartRunning() override;
    // The template's default textures back on the model; the skin state stays.
    void OnStopRunning() override;

    // Applies the first skin of the list with that id whose diffuse texture is not the current
    // one: its package is held, then its textures replace the current ones and the previous
    // skin's package is let go. True when the id is current or a skin was applied.
    bool SetTextureId(const cString& id);
    // Binds each named and loaded texture (diffuse, specular, reflection mask, normal) to the
    // samplers of its kind that show the current texture of that kind; then lets go of the
    // previous skin's package.
    void ApplyTextures(const cString& diffuse, const cString& specular, const cString& reflectionMask,
                       const cString& normal);

    const cTextureChangerComponentBase& Template() const
    {
        return *static_cast<const cTextureChangerComponentBase*>(Base());
    }
    const cString& CurrentTextureId() const { return m_currentTextureId; }

    cString CurrentDiffuseTextureName;
    cString CurrentSpecularTextureName;
    cString CurrentReflectionMaskTextureName;
    cString CurrentNormalTextureName;
    int32_t CurrentSkinIndex = -1;
    int32_t OldSkinIndex = -1;   // the skin before the current one, until its package is let go

private:
    cString m_currentTextureId;
};

// Binds the texture to the sampler of every sub-mesh of the node and its children, depth first,
// whose texture there is named `current`; the number of sub-meshes changed.
int32_t ReplaceTextureInTree(c3DNode* node, const cString& sampler, const cString& current, c3DTexture* texture);
