#pragma once
// c3DAtlasElement: a named rectangle of texture coordinates {left, top, right, bottom} on a
// texture, which it holds. A new element covers the whole texture (0, 0, 1, 1).

#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/scene/texture/three_d_texture.h"

class c3DAtlasElement : public cNamedObject {
    BRISOLT_CLASS(c3DAtlasElement, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DAtlasElement() = default;
    explicit c3DAtlasElement(const cString& name);
    c3DAtlasElement(const cString& name, c3DTexture* texture, const float4& coordinates);
    ~c3DAtlasElement() override;

    // Holds `texture` in place of the current one.
    void SetTexture(c3DTexture* texture);
    c3DTexture* Texture() const { return m_texture; }
    const float4& Coordinates() const { return m_coordinates; }

private:
    c3DTexture* m_texture = nullptr;   // counted
    float4 m_coordinates = {0, 0, 1, 1};
};
