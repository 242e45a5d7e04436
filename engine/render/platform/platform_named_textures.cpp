/*
 * Keeps a lock-guarded list of textures registered by name, each entry holding one reference.
 * Setting a name already listed swaps its texture and releases the old one; lookups return the
 * stored pointer without adding a reference.
 */
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_texture.h"

void cRIPlatformWDX9::SetNamedTexture(const cString& name, cRITexture* texture)
{
    if (texture == nullptr)
        return;
    texture->AddRef();
    EnterCriticalSection(&m_lock);
    for (cRINamedTexture& named : m_registry.namedTextures) {
        if (named.name == name) {
            named.texture->Release();
            named.texture = texture;
            LeaveCriticalSection(&m_lock);
            return;
        }
    }
    m_registry.namedTextures.PushBack({name, texture});
    LeaveCriticalSection(&m_lock);
}

cRITexture* cRIPlatformWDX9::FindNamedTexture(const char* name) const
{
    // The search takes no lock.
    for (const cRINamedTexture& named : m_registry.namedTextures) {
        if (named.name.EqualsCStr(name))
            return named.texture;
    }
    return nullptr;
}
