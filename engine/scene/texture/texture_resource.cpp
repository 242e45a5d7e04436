#include "engine/scene/texture/texture_resource.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/scene/geometry/byte_stage.h"
#include "engine/scene/texture/texture_map.h"

#include <climits>
#include <cstring>

BRISOLT_REGISTER_CLASS(cTextureResource);

namespace {

constexpr int k3DPool = 14;

// The whole of the stream in a block of the 3D pool; null when it is empty or cannot be had.
void* ReadWholeStream(cStream& stream, uint32_t& size)
{
    cByteStage staged;
    const int64_t left = stream.GetBytesLeft();
    const bool read = left >= 0 ? left <= INT32_MAX && staged.Fill(stream, static_cast<uint64_t>(left))
                                : staged.Fill(stream, INT32_MAX, true);
    size = staged.Size();
    if (!read || size == 0)
        return nullptr;
    auto* block = static_cast<uint8_t*>(AllocFromPool(k3DPool, size));
    if (block != nullptr)
        staged.CopyTo(block);
    return block;
}

}  // namespace

void cTextureResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("dds;tga", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat4>("UserParam", &cTextureResource::m_userParam);
}

cTextureResource::~cTextureResource()
{
    Unload();
}

void cTextureResource::Unload()
{
    if (m_texture != nullptr)
        m_texture->Release();
    m_texture = nullptr;
}

bool cTextureResource::Load(cStream& stream)
{
    cString name = GetName();
    name.ToLower();
    c3DTexture* texture = LoadTexture(name, stream);
    if (texture == nullptr)
        return false;
    Unload();
    m_texture = texture;
    uint32_t words[4];
    std::memcpy(words, &m_userParam, sizeof words);
    m_texture->SetUserWords(words);
    return true;
}

void cTextureResource::SetUserParam(const uint32_t words[4])
{
    std::memcpy(&m_userParam, words, sizeof m_userParam);
}

c3DTexture* LoadTexture(const cString& name, cStream& stream)
{
    if (c3DTexture* shared = FindTexture(name)) {
        shared->AddRef();
        return shared;
    }
    return CreateTextureFromStream(name, stream);
}

c3DTexture* CreateTextureFromStream(const cString& name, cStream& stream)
{
    uint32_t size = 0;
    void* file = ReadWholeStream(stream, size);
    c3DTextureDesc desc;
    if (file == nullptr || !ReadImageInfo(desc, file, size)) {
        if (file != nullptr)
            FreeToPool(file);
        return nullptr;
    }
    desc.name = name;
    auto* texture = new (k3DPool) c3DTexture(desc);
    if (texture == nullptr) {
        FreeToPool(file);
        return nullptr;
    }
    texture->AddRef();
    texture->SetMipSkip(TextureMipSkip());
    texture->SetupProperties(0);
    return texture;
}
