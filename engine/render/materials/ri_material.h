#pragma once
// cRIMaterial: the render side of a material: its samplers and its constants in the order of
// its description (the variation switches among them, kinds 5 and 6, choose shader variations).

#include "engine/core/containers/array.h"
#include "engine/core/object/named_object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cRIMaterialPass;
class cRIPlatformWDX9;
class cRISamplerStateBlockWDX9;
class cRITexture;
struct c3DMaterialDesc;
struct c3DSamplerStateDesc;

inline constexpr uint32_t kMaterialConstantVariation = 5;
inline constexpr uint32_t kMaterialConstantManualVariation = 6;

// The platform's error texture for a sampler kind ("ErrorTexture2D", "ErrorTexture3D",
// "ErrorTextureCube" for 1, 2, 3); null for other kinds.
const char* ErrorTextureName(uint32_t kind);

// Kind 1 two-dimensional, 2 volume, 3 cube, 4 unset. Holds a reference to its block and texture.
struct cRIMaterialSampler {
    uint32_t kind = 4;
    cString name{"UNINITIALIZED"};
    cRISamplerStateBlockWDX9* block = nullptr;
    cRITexture* texture = nullptr;
    uint32_t value = 0;
    uint8_t flag = 0;
};

// Kind 1 to 4: that many floats; 5 a variation switch, 6 a manual variation switch.
struct cRIMaterialConstant {
    cString name;
    uint32_t kind = 7;
    cString comment;
    uint32_t values[4] = {};
};

// One sampler as SetSamplers takes it; a null texture means the default texture of the kind.
struct cRIMaterialSamplerSource {
    uint32_t kind = 4;
    cString name;
    const c3DSamplerStateDesc* state = nullptr;
    cRITexture* texture = nullptr;
    uint32_t value = 0;
};

class cRIMaterial : public cNamedObject {
    BRISOLT_CLASS(cRIMaterial, cNamedObject);

public:
    explicit cRIMaterial(const cString& name);
    // Samplers with their state blocks and the error texture of their kind, constants and
    // passes, from the description (counts beyond its capacities are ignored). Enters the
    // platform's material map under its name, which holds it until the map is cleared.
    cRIMaterial(cRIPlatformWDX9& platform, const c3DMaterialDesc& desc);
    ~cRIMaterial() override;

    // Takes a reference to the block and the texture (either may be null).
    void AddSampler(uint32_t kind, const cString& name, cRISamplerStateBlockWDX9* block, cRITexture* texture);
    void AddConstant(const cRIMaterialConstant& constant) { m_constants.PushBack(constant); }
    // The sampler table becomes `count` samplers as described: state blocks found or made by the
    // platform, textures referenced.
    void SetSamplers(cRIPlatformWDX9& platform, int32_t count, const cRIMaterialSamplerSource* samplers);

    const cArray<cRIMaterialSampler>& Samplers() const { return m_samplers; }
    const cArray<cRIMaterialConstant>& Constants() const { return m_constants; }
    const cArray<cRIMaterialPass*>& Passes() const { return m_passes; }
    const cString& ConditionalSurveyBucket() const { return m_surveyBucket; }
    const cString& ConditionalRenderingBucket() const { return m_renderingBucket; }
    // Index of the first sampler of exactly that name, or -1.
    int32_t FindSampler(const cString& name) const;
    // Variation switches are ignored in materials whose name contains "terrain".
    bool TakesVariations() const;

private:
    cString m_surveyBucket;
    cString m_renderingBucket;
    cArray<cRIMaterialPass*> m_passes;   // counted
    // Finds or makes the state block and takes the texture, or the kind's default without one.
    void AddSampler(cRIPlatformWDX9& platform, const cRIMaterialSamplerSource& source);
    void ClearSamplers();

    cArray<cRIMaterialSampler> m_samplers;
    cArray<cRIMaterialConstant> m_constants;
};
