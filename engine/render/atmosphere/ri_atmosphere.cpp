/*
 * Holds a scene's lighting, fog, HDR, foliage and particle values in the four-float form the
 * shaders read and writes them into global shader constants. Init looks up one constant handle per
 * name and must run before Apply can write anything. SetValues converts the incoming values once,
 * and Apply pushes them on each draw after letting the counted ocean apply itself.
 */
#include "engine/render/atmosphere/ri_atmosphere.h"

#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_node.h"
#include "engine/render/shaders/shader_const_server.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(cRIAtmosphere);

namespace {

// Same order as eConstant, so an enum value indexes both this table and m_constants.
constexpr const char* kConstantNames[cRIAtmosphere::kConstantCount] = {
    "AtmSunColor",     "AtmGroundColor",  "AtmSkyColor",       "AtmLightOcclusionFactors",
    "AtmFogColor",     "AtmFogBounds",    "AtmSunPosition",    "AtmSunDirection",
    "AtmFoliageParams", "HDRParams",      "HDRParticleIntensity", "OceanDeepColor"};

// Fog bounds for a camera that does not fade with distance: beyond anything drawn.
constexpr float kFogOutOfSight = 100000.0f;

// Colours are stored at twice their incoming value.
float4 Doubled(const float4& colour)
{
    return colour * 2.0f;
}

}  // namespace

cRIAtmosphere::~cRIAtmosphere()
{
    // Passing null releases the counted ocean.
    SetOcean(nullptr);
    m_skyNode = nullptr;
}

void cRIAtmosphere::Init()
{
    cNamedObject::Init();
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    if (server == nullptr)
        return;
    // Without a server every handle stays -1, and Set then writes nothing.
    for (int32_t i = 0; i < kConstantCount; ++i)
        m_constants[i] = server->FindOrAddConstant(cString(kConstantNames[i]), 4, 1);
}

void cRIAtmosphere::SetValues(const cRIAtmosphereValues& values)
{
    m_skyNode = values.skyNode;
    m_sunColor = Doubled(values.sunColor);
    m_groundColor = Doubled(values.groundColor);
    m_skyColor = Doubled(values.skyColor);
    m_lightOcclusion = {values.ambientLightOcclusion, values.diffuseLightOcclusion, values.waterShadowPower, 0};
    m_fogColor = values.fogColor;
    m_fogBounds = {values.fogBounds.x, values.fogBounds.y, values.particleFogFactor, 0};
    const float3& sun = values.sunPosition;
    m_sunPosition = {sun.x, sun.y, sun.z, 0};
    // A sun at (0, 3, 4) has length 5 and direction (0, 0.6, 0.8). At the origin 1 / 0 turns the
    // direction non-finite, so the previous direction is kept.
    const float length = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    const float3 direction = sun * (1.0f / length);
    if (length > 0 && std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z))
        m_sunDirection = {direction.x, direction.y, direction.z, 0};
    // The white point is stored squared: 1.5 becomes 2.25.
    m_hdrParams = {values.hdrMiddleGray, values.hdrWhite * values.hdrWhite, values.bloomThreshold,
                   values.bloomIntensity};
    m_foliageParams = {values.foliAmbient, values.foliBackLight, values.foliDiffuse, 0};
    // Middle grey is divided by the divisor, e.g. 0.18 / 0.4 = 0.45.
    m_hdrParticleIntensity = {values.particleIntensity, values.additiveParticleIntensity,
                              values.hdrMiddleGray / values.hdrDivisor, 0};
}

void cRIAtmosphere::SetOcean(cRIOcean* ocean)
{
    // The new ocean is counted before the old one is released, so passing the current ocean again
    // keeps it alive.
    if (ocean != nullptr)
        ocean->AddRef();
    if (m_ocean != nullptr)
        m_ocean->Release();
    m_ocean = ocean;
}

cRINode* cRIAtmosphere::SkyNode() const
{
    return static_cast<cRINode*>(m_skyNode.Get());
}

void cRIAtmosphere::Set(eConstant constant, const float4& value, uint32_t count) const
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    // Constants whose handle lookup failed, or any call without a server, are skipped.
    if (server != nullptr && m_constants[constant] >= 0)
        server->SetGlobalValue(m_constants[constant], &value.x, count);
}

void cRIAtmosphere::Apply(const cRICamera& camera)
{
    if (m_ocean != nullptr)
        m_ocean->Apply(camera);
    float4 fogBounds = m_fogBounds;
    // With the distance switch off, both fog bounds move to 100000, beyond anything drawn.
    if (!camera.DistanceSwitch()) {
        fogBounds.x = kFogOutOfSight;
        fogBounds.y = kFogOutOfSight;
    }
    Set(kSunColor, m_sunColor, 4);
    Set(kGroundColor, m_groundColor, 4);
    Set(kSkyColor, m_skyColor, 4);
    Set(kLightOcclusionFactors, m_lightOcclusion, 3);
    Set(kFogColor, m_fogColor, 4);
    Set(kFogBounds, fogBounds, 3);
    Set(kSunPosition, m_sunPosition, 3);
    Set(kSunDirection, m_sunDirection, 3);
    Set(kFoliageParams, m_foliageParams, 3);
    Set(kHDRParams, m_hdrParams, 4);
    Set(kHDRParticleIntensity, m_hdrParticleIntensity, 4);
    // Without an ocean the deep colour is written as zero on every draw, so an earlier value does
    // not carry over.
    if (m_ocean == nullptr)
        Set(kOceanDeepColor, float4{0, 0, 0, 0}, 4);
}
