#pragma once
// cTextureResource: a texture file ("dds;tga"). Loading shares the engine's texture of the
// same lower-cased name, reading nothing; otherwise the whole payload becomes the texture's
// image file. `UserParam` (four words) reaches the texture's user words, rebuilding its twin
// when they differ.

#include "engine/core/math/vector.h"
#include "engine/core/resources/resource.h"
#include "engine/scene/texture/three_d_texture.h"

class cTextureResource : public cFileResource {
    BRISOLT_CLASS(cTextureResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cTextureResource() override;

    cObject* GetContent() override { return m_texture; }
    void Unload() override;
    bool Load(cStream& stream) override;
    void SetUserParam(const uint32_t words[4]);

    c3DTexture* Texture() const { return m_texture; }

private:
    c3DTexture* m_texture = nullptr;   // counted
    float4 m_userParam = {};
};

// The engine's texture of that name (shared), else CreateTextureFromStream. The caller gets
// one reference.
c3DTexture* LoadTexture(const cString& name, cStream& stream);
// A new texture made from the stream's whole image file with the engine's mip skip; null for
// bytes that are no readable image. The caller gets one reference.
c3DTexture* CreateTextureFromStream(const cString& name, cStream& stream);
