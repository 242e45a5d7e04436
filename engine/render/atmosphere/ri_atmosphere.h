#pragma once
// cRIAtmosphere: the render twin of a level's atmosphere. It keeps the lighting, fog, HDR and
// foliage values in the form the shaders read and writes them into the atmosphere's global
// shader constants every time a scene that uses it is drawn; its ocean, when it has one, is
// applied first. Made and changed only by render commands on the visualization thread.

#include "engine/core/math/vector.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/render/atmosphere/ri_ocean.h"
#include "engine/render/scene/ri_scene_atmosphere.h"

#include <cstdint>

class cRINode;

// The values the game side sends, as it keeps them.
struct cRIAtmosphereValues {
    cRINode* skyNode = nullptr;
    float4 sunColor{1, 1, 1, 1};
    float4 groundColor{1, 1, 1, 1};
    float4 skyColor{1, 1, 1, 1};
    float ambientLightOcclusion = 0;
    float diffuseLightOcclusion = 0;
    float waterShadowPower = 0;
    float4 fogColor{1, 1, 1, 1};
    float2 fogBounds{0, 0};
    float3 sunPosition{0, 0, 0};
    float hdrMiddleGray = 0;
    float hdrWhite = 0;
    float hdrDivisor = 0.4f;
    float bloomThreshold = 0;
    float bloomIntensity = 0;
    float foliAmbient = 0;
    float foliBackLight = 0;
    float foliDiffuse = 0;
    float particleIntensity = 0;
    float additiveParticleIntensity = 0;
    float particleFogFactor = 0;
};

class cRIAtmosphere : public cRISceneAtmosphere {
    BRISOLT_CLASS(cRIAtmosphere, cNamedObject);

public:
    enum eConstant : int32_t {
        kSunColor,
        kGroundColor,
        kSkyColor,
        kLightOcclusionFactors,
        kFogColor,
        kFogBounds,
        kSunPosition,
        kSunDirection,
        kFoliageParams,
        kHDRParams,
        kHDRParticleIntensity,
        kOceanDeepColor,
        kConstantCount
    };

    ~cRIAtmosphere() override;

    // Looks up the handles of the twelve constants.
    void Init() override;
    // Colours doubled, HDR values derived; a sun position without a finite direction keeps the
    // last valid sun direction.
    void SetValues(const cRIAtmosphereValues& values);
    void SetOcean(cRIOcean* ocean);

    // The ocean first; then the constants, with the fog pushed out of sight for a camera whose
    // distance switch is off; "OceanDeepColor" zero without an ocean.
    void Apply(const cRICamera& camera) override;

    cRINode* SkyNode() const;
    cRIOcean* Ocean() const { return m_ocean; }
    const float4& FogBounds() const { return m_fogBounds; }
    const float4& SunDirection() const { return m_sunDirection; }

private:
    void Set(eConstant constant, const float4& value, uint32_t count) const;

    cWPtr m_skyNode;
    float4 m_sunColor{1, 1, 1, 1};
    float4 m_groundColor{1, 1, 1, 1};
    float4 m_skyColor{1, 1, 1, 1};
    float4 m_fogColor{1, 1, 1, 1};
    float4 m_fogBounds{0, 0, 0, 0};           // start, end, particle fog factor
    float4 m_sunPosition{0, 0, 0, 0};
    float4 m_sunDirection{0, 1, 0, 0};
    float4 m_foliageParams{0, 0, 0, 0};       // ambient, back light, diffuse
    float4 m_lightOcclusion{0, 0, 0, 0};      // ambient, diffuse, water shadow power
    float4 m_hdrParams{0, 0, 0, 0};           // middle grey, white squared, bloom threshold, bloom intensity
    float4 m_hdrParticleIntensity{0, 0, 0, 0};  // particle, additive particle, middle grey / HDR divisor
    cRIOcean* m_ocean = nullptr;              // counted
    int32_t m_constants[kConstantCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
