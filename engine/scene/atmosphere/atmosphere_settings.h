#pragma once
// cAtmosphereSettings: the look of a level's sky, light, fog, post-processing and water, held
// by an atmosphere resource. Values have the defaults a fresh object gets; a file that sets only
// some of them leaves the others at their defaults.
//
// Change notice: every setter stores the value, then sends {class index of
// cAtmosphereSettings, 0} through the message server with the settings as the sender. Values
// without a setter (the four colours, OceanEnabled, OceanPresetName and the two ocean colours)
// are written directly and send nothing.
//
// Texture and model references keep the object (weakly) and its global id, taken from the
// object when it is set. ReflectionMap, PlaneReflectionMap and ColorizeTexture can be changed
// but not cleared; OceanNormal1 and OceanNormal2 can be cleared.

#include "engine/core/math/vector.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

// A reference to a global object with the id it had when it was set.
struct cAtmosphereRef {
    cWPtr object;
    uint32_t id = 0;
};

class cAtmosphereSettings : public cObject {
    BRISOLT_CLASS(cAtmosphereSettings, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cObject* Resource() const { return m_resource.Get(); }

    cGlobalObject* GetModel() const { return Target(m_model); }
    void SetModel(cGlobalObject* model);
    cGlobalObject* GetReflectionMap() const { return Target(m_reflectionMap); }
    void SetReflectionMap(cGlobalObject* texture);
    cGlobalObject* GetPlaneReflectionMap() const { return Target(m_planeReflectionMap); }
    void SetPlaneReflectionMap(cGlobalObject* texture);
    cGlobalObject* GetColorizeTexture() const { return Target(m_colorizeTexture); }
    void SetColorizeTexture(cGlobalObject* texture);
    cGlobalObject* GetOceanNormal1() const { return Target(m_oceanNormal1); }
    void SetOceanNormal1(cGlobalObject* texture);
    cGlobalObject* GetOceanNormal2() const { return Target(m_oceanNormal2); }
    void SetOceanNormal2(cGlobalObject* texture);
    // The id stored with a reference (0 for none).
    uint32_t ReflectionMapId() const { return m_reflectionMap.id; }
    uint32_t OceanNormal1Id() const { return m_oceanNormal1.id; }

    float GetAmbientLightOcclusion() const { return m_ambientLightOcclusion; }
    void SetAmbientLightOcclusion(float value) { SetNotified(m_ambientLightOcclusion, value); }
    float GetDiffuseLightOcclusion() const { return m_diffuseLightOcclusion; }
    void SetDiffuseLightOcclusion(float value) { SetNotified(m_diffuseLightOcclusion, value); }
    float GetWaterShadowPower() const { return m_waterShadowPower; }
    void SetWaterShadowPower(float value) { SetNotified(m_waterShadowPower, value); }
    const float2& GetFogBounds() const { return m_fogBounds; }
    void SetFogBounds(const float2& value) { SetNotified(m_fogBounds, value); }
    const float3& GetSunPosition() const { return m_sunPosition; }
    void SetSunPosition(const float3& value) { SetNotified(m_sunPosition, value); }
    float GetHdrMiddleGray() const { return m_hdrMiddleGray; }
    void SetHdrMiddleGray(float value) { SetNotified(m_hdrMiddleGray, value); }
    float GetHdrWhite() const { return m_hdrWhite; }
    void SetHdrWhite(float value) { SetNotified(m_hdrWhite, value); }
    float GetBloomThreshold() const { return m_bloomThreshold; }
    void SetBloomThreshold(float value) { SetNotified(m_bloomThreshold, value); }
    float GetBloomIntensity() const { return m_bloomIntensity; }
    void SetBloomIntensity(float value) { SetNotified(m_bloomIntensity, value); }
    float GetFoliAmbient() const { return m_foliAmbient; }
    void SetFoliAmbient(float value) { SetNotified(m_foliAmbient, value); }
    float GetFoliBackLight() const { return m_foliBackLight; }
    void SetFoliBackLight(float value) { SetNotified(m_foliBackLight, value); }
    float GetFoliDiffuse() const { return m_foliDiffuse; }
    void SetFoliDiffuse(float value) { SetNotified(m_foliDiffuse, value); }
    float GetParticleIntensity() const { return m_particleIntensity; }
    void SetParticleIntensity(float value) { SetNotified(m_particleIntensity, value); }
    float GetAdditiveParticleIntensity() const { return m_additiveParticleIntensity; }
    void SetAdditiveParticleIntensity(float value) { SetNotified(m_additiveParticleIntensity, value); }
    float GetParticleFogFactor() const { return m_particleFogFactor; }
    void SetParticleFogFactor(float value) { SetNotified(m_particleFogFactor, value); }
    float GetHdrMin() const { return m_hdrMin; }
    void SetHdrMin(float value) { SetNotified(m_hdrMin, value); }
    float GetHdrMax() const { return m_hdrMax; }
    void SetHdrMax(float value) { SetNotified(m_hdrMax, value); }

    float4 SunColor{1, 0, 0, 1};
    float4 GroundColor{1, 0, 0, 1};
    float4 SkyColor{1, 0, 0, 1};
    float4 FogColor{1, 0, 0, 1};
    bool OceanEnabled = false;
    cString OceanPresetName = cString("DefaultPreset");
    float4 OceanReflectionTintColor{1, 1, 1, 1};
    float4 OceanDeepColor{0, 0, 0, 1};

private:
    static cGlobalObject* Target(const cAtmosphereRef& reference);
    // Stores the object and its id, then sends the change notice.
    void SetReference(cAtmosphereRef& reference, cGlobalObject* object);
    template <typename T>
    void SetNotified(T& field, const T& value)
    {
        field = value;
        SendChangeNotice();
    }
    void SendChangeNotice();

    cWPtr m_resource;   // the owning resource
    cAtmosphereRef m_model;
    cAtmosphereRef m_reflectionMap;
    cAtmosphereRef m_planeReflectionMap;
    cAtmosphereRef m_colorizeTexture;
    float m_ambientLightOcclusion = 1.0f;
    float m_diffuseLightOcclusion = 0.2f;
    float m_waterShadowPower = 0.5f;
    float2 m_fogBounds{200, 700};
    float3 m_sunPosition{1000, 1000, 500};
    float m_hdrMiddleGray = 0.5f;
    float m_hdrWhite = 1.3f;
    float m_bloomThreshold = 2.0f;
    float m_bloomIntensity = 3.0f;
    float m_foliAmbient = 1.0f;
    float m_foliBackLight = 0.1f;
    float m_foliDiffuse = 0.7f;
    float m_particleIntensity = 1.0f;
    float m_additiveParticleIntensity = 1.0f;
    float m_particleFogFactor = 1.0f;
    float m_hdrMin = 0.2f;
    float m_hdrMax = 0.5f;
    cAtmosphereRef m_oceanNormal1;
    cAtmosphereRef m_oceanNormal2;
};
