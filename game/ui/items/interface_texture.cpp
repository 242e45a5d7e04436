/*
 * Builds interface texture paths and finds the texture of a resource that the resource manager
 * already holds at a path.
 */
#include "game/ui/items/interface_texture.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/scene/texture/texture_resource.h"

cString InterfaceTexturePath(const std::string& name)
{
    cString path;
    path.Format("%s%s.dds", "game/gfx/interface/", name.c_str());
    return path;
}

c3DTexture* FindInterfaceTexture(const cString& path)
{
    cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr)
        return nullptr;
    // The result is also null when the resource at the path is not a texture resource.
    const auto* resource = dynamic_cast<const cTextureResource*>(resources->FindResourceByPath(path));
    return resource != nullptr ? resource->Texture() : nullptr;
}
