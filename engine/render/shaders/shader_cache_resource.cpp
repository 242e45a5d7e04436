/*
 * Loads the platform shader cache and fills the loaded shader resources' variations from it. Load
 * copies the stream into a member memory stream. Distribute then reads those bytes once for each
 * shader resource and adds, through AddEntry, every entry whose key contains the resource's base
 * name.
 */
#include "engine/render/shaders/shader_cache_resource.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/shaders/shader_resource.h"
#include "engine/render/shaders/shader_variations.h"

BRISOLT_REGISTER_CLASS(cShaderCacheResource);

cShaderCacheResource::cShaderCacheResource()
{
    m_bytes.MarkMemberOwned();
}

cString cShaderCacheResource::GetFileName(int32_t platform) const
{
    const cString& full = GetName();
    const int32_t dot = full.FindLastChar('.');
    cString name;
    // Without a dot the whole name is kept; "Shaders/Cache.dat" becomes "shaders/cache" before the
    // suffix is added.
    name.AssignChars(full.Text(), dot >= 0 ? dot : full.Length());
    name.ToLower();
    switch (platform) {
    case kPlatformPC: name.AppendCStr("_pc.sbin"); break;
    case kPlatformXbox360: name.AppendCStr("_x360.sbin"); break;
    default: name.AppendCStr("_ps3.sbin"); break;
    }
    return name;
}

cString cShaderCacheResource::BaseNameOf(const cString& name)
{
    const int32_t start = name.FindLastChar('/') + 1;
    // For "common/render/shaders/mesh.hlsl", start falls just after the last slash, 9 characters
    // remain, and kept is 4, giving "mesh".
    const int32_t kept = name.Length() - start - 5;
    cString base;
    if (kept > 0)
        base.AssignChars(name.Text() + start, kept);
    return base;
}

bool cShaderCacheResource::Load(cStream& stream)
{
    const cLocalSettings* settings = cLocalSettings::Instance();
    if (settings != nullptr && settings->BuildShaderCache)
        return true;
    // m_loaded is set before the copy, so it stays true even when opening the stream fails.
    m_loaded = true;
    if (!m_bytes.Open(StreamWrite))
        return false;
    m_bytes.CopyFrom(stream, -1);
    m_bytes.Close();
    const cResourceManager* resources = cResourceManager::Instance();
    // Without a resource manager the bytes are kept but not handed to any resource.
    if (resources == nullptr)
        return true;
    const cMPtrArray<cResource>& list = resources->GetResources();
    // Each shader resource is offered the whole cache; the first resource whose distribution fails
    // ends the loop, and resources that come later get nothing.
    for (int32_t i = 0; i < list.Count(); ++i) {
        cResource* resource = list[i];
        if (resource != nullptr && resource->IsA(cShaderResource::Class()) &&
            !Distribute(*static_cast<cShaderResource*>(resource)))
            return false;
    }
    return true;
}

bool cShaderCacheResource::Distribute(cShaderResource& resource)
{
    const cString baseName = BaseNameOf(resource.GetName());
    if (!m_bytes.Open(StreamRead))
        return false;
    bool sound = true;
    while (sound && m_bytes.GetBytesLeft() > 0) {
        cString key;
        uint32_t size = 0;
        sound = ReadVariationHead(m_bytes, key, size);
        if (!sound)
            break;
        // An entry whose key does not contain the base name is skipped by its size, so the next
        // head starts where that entry ends.
        if (key.Find(baseName.CStr()) < 0) {
            sound = SkipVariationCode(m_bytes, size);
            continue;
        }
        uint8_t* code = ReadVariationCode(m_bytes, size);
        // A failed read or add clears sound, which ends the loop and becomes the result.
        sound = code != nullptr && AddEntry(key, size, code, resource);
        FreeToPool(code);
    }
    m_bytes.Close();
    return sound;
}

bool cShaderCacheResource::AddEntry(const cString& key, uint32_t size, const uint8_t* byteCode,
                                    cShaderResource& resource)
{
    return resource.MutableVariations().Add(key, byteCode, size);
}
