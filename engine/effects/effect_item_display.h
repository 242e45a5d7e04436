#pragma once
// How an effect item is drawn: the display settings of an item template (material kind, texture,
// colour, blending flags) choose the material file and preset name from their flags, and own the
// fade settings (camera distances and angles over which the item fades).

#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

class cMaterialResource;
class cTextureResource;

// The file picker filter of effect textures.
inline constexpr const char* kEffectTextureFilter = "Texture files (dds,tga)|*.dds;*.tga|Dds files|*.dds|Targa files|*.tga";

// Geometry kinds of the display settings (SpriteSpanHack).
enum : int32_t { kDisplayNone = 0, kDisplaySprite = 1, kDisplaySpan = 2, kDisplaySpanCentred = 3, kDisplayOrtho = 4 };

class cEffectItemBaseFadeWrapper : public cObject {
    BRISOLT_CLASS(cEffectItemBaseFadeWrapper, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The defaults come from the effect server's settings when one exists.
    cEffectItemBaseFadeWrapper();

    float2 NearFadeRange{4.0f, 8.0f};
    float2 FarFadeRange{800.0f, 1000.0f};
    float AlphaCutThreshold = 0.125f;
    float2 AxisCutRange{0.9f, 0.95f};
};

class cEffectItemBaseDisplayWrapper : public cObject {
    BRISOLT_CLASS(cEffectItemBaseDisplayWrapper, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cEffectItemBaseDisplayWrapper();

    // Chooses the material file and preset name from the kind and flags and looks the material
    // resource up; no resource of that name leaves Shader null.
    void BuildMaterial();
    // The position of the owning item template in its effect template's items; -1 when none.
    int32_t GetItemIndex() const;

    // The fourth colour byte always equals the alpha.
    void SetColor(const cColor& color);
    void SetAlpha(uint32_t alpha);
    // Additive and luminance blending exclude normal shading and the other way round.
    void SetAdditive(bool on);
    void SetLuminance(bool on);
    void SetNormal(bool on);

    const cColor& GetColor() const { return m_color; }
    uint32_t GetAlpha() const { return m_alpha; }
    bool GetAdditive() const { return m_additive; }
    bool GetLuminance() const { return m_luminance; }
    bool GetNormal() const { return m_normal; }

    cMaterialResource* ShaderResource() const;
    uint32_t ShaderId() const { return Shader.id; }
    const cString& PresetName() const { return m_presetName; }
    // Whether Shader yields a material, and whether Texture holds a texture.
    bool HasMaterial() const;
    bool HasTexture() const;

    cGlobalRef Shader;
    int32_t SpriteSpanHack = kDisplayNone;
    cGlobalRef Texture;
    bool Sorted = false;
    bool Soft = false;
    bool OffScreen = false;
    bool LerpAnim = false;
    bool Distort = false;
    bool ZEnabled = false;
    cEffectItemBaseFadeWrapper FadeWrapper;
    cWPtr Owner;                        // the holding item template

private:
    cColor m_color{255, 255, 255, 255};
    uint32_t m_alpha = 255;
    bool m_additive = false;
    bool m_luminance = false;
    bool m_normal = false;
    cString m_presetName;
};
