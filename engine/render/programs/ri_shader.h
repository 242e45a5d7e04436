#pragma once
// Render-side shaders: one main function of one shader source file, compiled ahead of time into
// variations, one per combination of the variation switches a material turns on. A program
// keeps its variations by mask (failures cached as null), builds a missing one through the
// shader manager on first use and applies the variation selected last: its textures, sampler
// blocks and per-object constants above the global block, then the device shader.

#include "engine/core/containers/array.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"
#include "host/d3d9/d3d9.h"

#include <cstdint>

class cRIMaterial;
class cRIPlatformWDX9;
class cRISamplerStateBlockWDX9;
class cRITexture;
class cShaderResource;

struct cRIVariationConstant {
    int32_t globalIndex = 0;    // in the shader constant server
    uint32_t registerIndex = 0;
    uint32_t registerCount = 0;
    cString name;
};

// Kind 0 1D, 1 2D, 2 volume, 3 cube, 4 untyped. The material sampler index names the material
// sampler that supplies texture and state; without a material it is the register index.
struct cRIVariationSampler {
    uint32_t kind = 4;
    cString name;
    int32_t registerIndex = -1;
    int32_t materialSampler = -1;
};

class cRIShaderVariation : public cObject {
    BRISOLT_CLASS(cRIShaderVariation, cObject);

public:
    static constexpr uint16_t kNoRegister = 65535;

    cRIShaderVariation() = default;
    ~cRIShaderVariation() override;

    // Takes over one reference; releases any earlier shader.
    void SetShader(IDirect3DVertexShader9* shader);
    void SetShader(IDirect3DPixelShader9* shader);
    IDirect3DVertexShader9* VertexShader() const { return m_vertexShader; }
    IDirect3DPixelShader9* PixelShader() const { return m_pixelShader; }

    cArray<cRIVariationConstant>& Constants() { return m_constants; }
    const cArray<cRIVariationConstant>& Constants() const { return m_constants; }
    cArray<cRIVariationSampler>& Samplers() { return m_samplers; }
    const cArray<cRIVariationSampler>& Samplers() const { return m_samplers; }
    // The lowest register and the span up to the end of the highest, over the constants.
    void MeasureRegisters();
    uint16_t FirstRegister() const { return m_firstRegister; }
    uint16_t RegisterSpan() const { return m_registerSpan; }

private:
    IDirect3DVertexShader9* m_vertexShader = nullptr;
    IDirect3DPixelShader9* m_pixelShader = nullptr;
    cArray<cRIVariationConstant> m_constants;
    cArray<cRIVariationSampler> m_samplers;
    uint16_t m_firstRegister = kNoRegister;
    uint16_t m_registerSpan = 0;
};

// Per-object textures of a drawn object: index i overrides material sampler i when set.
struct cRITextureOverrides {
    int32_t count = 0;
    cRITexture* const* textures = nullptr;
};

// A sampler set for ApplyWithSamplers, indexed by sampler slot.
struct cRISamplerSlot {
    cRISamplerStateBlockWDX9* block = nullptr;
    cRITexture* texture = nullptr;
};

class cRIShader : public cNamedObject {
    BRISOLT_CLASS(cRIShader, cNamedObject);

public:
    static constexpr int32_t kVariationBuckets = 13;
    static constexpr int32_t kConstantRegisters = 1024;

    // Enters the resource's shader map under (name, function).
    cRIShader(const cString& name, const cString& function, cShaderResource* resource);
    ~cRIShader() override;

    const cString& Function() const { return m_function; }
    cShaderResource* Resource() const;
    cRIShaderVariation* CurrentVariation() const;
    // The per-object constant registers, four floats each.
    float* ConstantBlock() { return m_constantBlock; }
    // Keeps `include` alive with this shader.
    void AddInclude(cRIShader* include);
    int32_t IncludeCount() const { return m_includes.Count(); }
    // Points the include map's entry for the include's (name, main function) at it, weakly;
    // adds the entry when absent.
    void AddIncludeRef(cRIShader* include);
    // The shader the include map holds under (name, main function), or null.
    cRIShader* FindIncludeRef(const cString& name, const cString& function) const;
    int32_t IncludeRefCount() const { return m_includeRefs.Count(); }
    // Variations built so far (null entries count).
    int32_t VariationCount() const;

protected:
    // The cached variation for the mask, else the built one (null cached too); made current.
    template <typename Build>
    cRIShaderVariation* Select(uint32_t mask, Build build);
    // Per-object constants above the global block, over the variation's span.
    template <typename Upload>
    void UploadConstants(const cRIShaderVariation& variation, Upload upload) const;

private:
    struct cVariationEntry {
        uint32_t mask;
        cRIShaderVariation* variation;   // counted, may be null
    };

    cString m_function;
    cWPtr m_resource;
    cArray<cVariationEntry> m_variations[kVariationBuckets];
    struct cIncludeRef {
        uint32_t hash;
        cString name;
        cString function;
        cWPtr shader;
    };
    static constexpr int32_t kIncludeBuckets = 13;

    cArray<cRIShader*> m_includes;   // counted
    cHashMap<cIncludeRef> m_includeRefs{kIncludeBuckets, cMemoryManager::GetPool(5)};
    float* m_constantBlock = nullptr;
    cWPtr m_current;
};

// Programs enter the platform's program map of their kind while they live.
class cRIVertexProgram : public cRIShader {
    BRISOLT_CLASS(cRIVertexProgram, cRIShader);

public:
    cRIVertexProgram(const cString& name, const cString& function, cShaderResource* resource);
    ~cRIVertexProgram() override;

    cRIShaderVariation* SelectVariation(const cRIMaterial* material, uint32_t mask);
    // Nothing without a current variation.
    void Apply(cRIPlatformWDX9& platform, const cRITextureOverrides& overrides, const cRIMaterial* material);
};

class cRIFragmentProgram : public cRIShader {
    BRISOLT_CLASS(cRIFragmentProgram, cRIShader);

public:
    cRIFragmentProgram(const cString& name, const cString& function, cShaderResource* resource);
    ~cRIFragmentProgram() override;

    cRIShaderVariation* SelectVariation(const cRIMaterial* material, uint32_t mask);
    // Nothing without a current variation.
    void Apply(cRIPlatformWDX9& platform, const cRITextureOverrides& overrides, const cRIMaterial* material);
    // Selects without a material and binds the set's textures (error textures for missing ones)
    // and blocks by slot; `slots` holds 16 entries.
    void ApplyWithSamplers(cRIPlatformWDX9& platform, uint32_t mask, const cRISamplerSlot* slots);
};
