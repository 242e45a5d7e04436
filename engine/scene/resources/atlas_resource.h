#pragma once
// cAtlasResource ("atlas"): one texture and named rectangles on it. The descriptor names the
// texture resource (`AtlasTextureResource`) and lists the elements; loading reads nothing and
// takes the texture that resource holds, which must be loaded first.

#include "engine/core/object/global_ref.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/resources/resource.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/texture/three_d_texture.h"

class cAtlasResource : public cFileResource {
    BRISOLT_CLASS(cAtlasResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cAtlasResource() override;

    // An atlas takes no global id.
    void Init() override {}
    // Takes the texture resource's texture (one reference however often it runs); a reference
    // not yet linked is looked up by its stored id.
    bool Load(cStream& stream) override;
    // Releases the elements (they come back only with the descriptor) and the texture.
    void Unload() override;

    void SetAtlasTextureResource(cGlobalObject* resource);
    void AddElement(c3DAtlasElement* element) { m_elements.PushBack(element); }
    int32_t ElementCount() const { return m_elements.Count(); }
    c3DTexture* Texture() const { return m_texture; }

private:
    void SetTexture(c3DTexture* texture);

    cGlobalRef m_atlasTextureResource;
    cSPtrArray<c3DAtlasElement> m_elements;
    c3DTexture* m_texture = nullptr;   // counted
};
