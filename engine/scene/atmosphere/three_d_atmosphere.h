#pragma once
// c3DAtmosphere: a scene's sky, light and fog object, made from the settings of an atmosphere
// resource. It keeps the values, owns the sky model (a private deep copy of the settings' model)
// and the ocean, publishes the environment textures under fixed names, and sends everything to
// its render twin. The sky model's and the ocean's nodes follow it into the scene it is set on.
// Game thread only.
//
// Made by c3DEngine::CreateAtmosphere: constructed from the settings (nothing sent yet), set up
// (the twin is created under the name the atmosphere has then, so empty, and sent the values),
// named, initialised.

#include "engine/core/math/vector.h"
#include "engine/core/text/string.h"
#include "engine/platform/context/named_resource.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/node/three_d_node.h"

class cAtmosphereSettings;
class c3DOcean;
class c3DTexture;

class c3DAtmosphere : public c3DNamedResource {
    BRISOLT_CLASS(c3DAtmosphere, c3DNamedResource);

public:
    static void DeclareProperties(cClassRecord& record);

    // Takes the settings (ApplySettings); nothing is queued for the twin before the set-up.
    explicit c3DAtmosphere(const cAtmosphereSettings& settings);
    // Queues the twin's release, then drops the ocean, the textures and the sky model.
    ~c3DAtmosphere() override;

    // Makes the handle cell, queues the twin's creation under the current name, then the values.
    void SetupProperties(int flag) override;
    // The common initialisation, then prepares the sky model (see ApplySettings).
    void Init() override;

    // Takes the settings: the sky model (replaced by a deep copy whenever the settings have a
    // model, removed when they have none), the ocean (made, set up and sent its colours while
    // enabled, else dropped), the published textures, then the values with the HDR divisor back
    // at its default; an initialised atmosphere sends them.
    void ApplySettings(const cAtmosphereSettings& settings);
    // Queues the values to the render twin, then its link to the ocean.
    void SubmitValues() const;

    // The exposure adaptation moves the divisor between HDR_Min and HDR_Max, then submits.
    static constexpr float kDefaultHdrDivisor = 0.4f;
    float HdrDivisor() const { return m_hdrDivisor; }
    void SetHdrDivisor(float divisor) { m_hdrDivisor = divisor; }
    float HdrMin() const { return m_hdrMin; }
    float HdrMax() const { return m_hdrMax; }

    // The sun's position; its direction lights the scene and casts the shadows.
    const float3& SunPosition() const { return m_sunPosition; }
    c3DNode* SkyModel() const { return m_skyModel; }
    c3DOcean* Ocean() const { return m_ocean; }
    c3DTexture* ReflectionMap() const { return m_reflectionMap; }
    c3DTexture* PlaneReflectionMap() const { return m_planeReflectionMap; }
    c3DTexture* ColorizeTexture() const { return m_colorizeTexture; }
    const cString& SettingsName() const { return m_settingsName; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    void ApplySkyModel(const cAtmosphereSettings& settings, c3DScene* scene);
    void ApplyOcean(const cAtmosphereSettings& settings, c3DScene* scene);
    void ApplyTextures(const cAtmosphereSettings& settings);
    void CopyValues(const cAtmosphereSettings& settings);

    c3DNode* m_skyModel = nullptr;
    c3DTexture* m_reflectionMap = nullptr;
    c3DTexture* m_planeReflectionMap = nullptr;
    c3DTexture* m_colorizeTexture = nullptr;
    float4 m_sunColor{1, 1, 1, 1};
    float4 m_groundColor{1, 1, 1, 1};
    float4 m_skyColor{1, 1, 1, 1};
    float m_ambientLightOcclusion = 0;
    float m_diffuseLightOcclusion = 0;
    float m_waterShadowPower = 0;
    float4 m_fogColor{1, 1, 1, 1};
    float2 m_fogBounds{0, 0};
    float3 m_sunPosition{0, 0, 0};
    float m_hdrMiddleGray = 0;
    float m_hdrWhite = 0;
    float m_hdrDivisor = kDefaultHdrDivisor;
    float m_bloomThreshold = 0;
    float m_bloomIntensity = 0;
    float m_foliAmbient = 0;
    float m_foliBackLight = 0;
    float m_foliDiffuse = 0;
    float m_particleIntensity = 0;
    float m_additiveParticleIntensity = 0;
    float m_particleFogFactor = 0;
    float m_hdrMin = 0;
    float m_hdrMax = 0;
    cString m_settingsName;
    cRIHandleCell* m_cell = nullptr;
    c3DOcean* m_ocean = nullptr;            // its node is the atmosphere's second node
};
