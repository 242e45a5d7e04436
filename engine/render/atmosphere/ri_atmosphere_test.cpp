/*
 * Tests how the atmosphere turns its values into shader constants and how the ocean fits its water
 * quad to a camera. Results are read back by name from the shader constant server, and
 * vertex-buffer locks are counted in the D3D9 call journal. The fixture builds atmospheres,
 * downward cameras and a four-vertex ocean, all owned by the base scene fixture. Lock counts only
 * mean something after the journal is cleared, and reading the quad back locks the buffer itself.
 */
#include "engine/core/app/scheduler.h"
#include "engine/render/atmosphere/ri_atmosphere.h"
#include "engine/render/scene/ri_scene.h"
#include "engine/render/scene/scene_test_fixture.h"
#include "host/d3d9/d3d9_journal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Room for up to four four-float registers, zero-filled so components the server does not write
// read as 0.
struct cFloats {
    float v[16];
};

class RenderAtmosphereTest : public RenderSceneTest {
protected:
    // Looks the constant up with the same four-float, one-register shape the engine code asks for,
    // and adds it if it does not exist yet.
    cFloats Constant(const char* name)
    {
        cFloats out{};
        m_server->GetConstantValue(m_server->FindOrAddConstant(cString(name), 4, 1), out.v);
        return out;
    }

    // Checks only as many components as are listed, so {200, 700, 0.75f} leaves the fourth
    // component unchecked.
    void ExpectConstant(const char* name, std::initializer_list<float> expected)
    {
        const cFloats value = Constant(name);
        int32_t i = 0;
        for (float e : expected)
            EXPECT_FLOAT_EQ(value.v[i++], e) << name << " component " << i - 1;
    }

    // Init comes before SetValues. The first SetValues also fixes the sun direction that later
    // invalid positions fall back to.
    cRIAtmosphere* Atmosphere(const cRIAtmosphereValues& values)
    {
        cRIAtmosphere* atmosphere = Own(new cRIAtmosphere());
        atmosphere->Init();
        atmosphere->SetValues(values);
        return atmosphere;
    }

    // From `height` above the water looking straight down, seeing 1 to `farDistance` ahead.
    cRICamera* DownCamera(float height, float farDistance, bool distanceSwitch = true)
    {
        cRICameraDesc desc;
        desc.view = Mat4x3ViewMatrix({0, height - 1, 0}, {0, height, 0}, {0, 0, 1});
        // A 90-degree field of view with aspect 1 and near plane 1 makes the near face span -1..1
        // on x and z, and the far face -far..far.
        desc.projection = Perspective(1.5707964f, 1.0f, 1.0f, farDistance);
        desc.distanceSwitch = distanceSwitch;
        return Own(new cRICamera(desc));
    }

    // An ocean whose node has one sub-mesh over a four-vertex buffer.
    cRIOcean* Ocean()
    {
        cRIOcean* ocean = Own(new cRIOcean());
        ocean->SetNode(Node({SubMesh(Material("ocean", {{"Opaque"}}))}));
        ocean->SetTintColor({0.1f, 0.2f, 0.3f, 1});
        ocean->SetDeepColor({0.4f, 0.5f, 0.6f, 1});
        return ocean;
    }

    // Reads the four written positions back as 12 floats, three per vertex, which is the float3[4]
    // layout cRIOcean::Apply copies in.
    static std::vector<float> Quad(cRIOcean& ocean)
    {
        cRIVertexBuffer* buffer = ocean.Node()->SubMeshes()[0]->VertexBuffers()[0];
        const auto* vertices = static_cast<const float*>(buffer->Lock(1, 0, 4));
        std::vector<float> quad(vertices, vertices + 12);
        buffer->Unlock();
        return quad;
    }
};

// Expected results below: sun and ground colours are doubled, the sun direction is (0, 3, 4) / 5,
// HDRParams carries hdrWhite squared (3 gives 9), and the third particle value is hdrMiddleGray /
// hdrDivisor (0.18 / 0.4 = 0.45).
cRIAtmosphereValues SampleValues()
{
    cRIAtmosphereValues values;
    values.sunColor = {0.5f, 0.25f, 1, 1};
    values.groundColor = {0.1f, 0.2f, 0.3f, 0.4f};
    values.fogColor = {0.5f, 0.6f, 0.7f, 0.8f};
    values.fogBounds = {200, 700};
    values.particleFogFactor = 0.75f;
    values.sunPosition = {0, 3, 4};
    values.hdrMiddleGray = 0.18f;
    values.hdrWhite = 3;
    values.hdrDivisor = 0.4f;
    values.bloomThreshold = 2;
    values.bloomIntensity = 5;
    values.particleIntensity = 1.5f;
    values.additiveParticleIntensity = 2.5f;
    values.ambientLightOcclusion = 0.9f;
    values.diffuseLightOcclusion = 0.2f;
    values.waterShadowPower = 0.5f;
    return values;
}

}  // namespace

TEST_F(RenderAtmosphereTest, ApplyWritesTheConstantsInTheFormTheShadersRead)
{
    cRIAtmosphere* atmosphere = Atmosphere(SampleValues());
    atmosphere->Apply(*Camera({0, 0, 0}, true));

    ExpectConstant("AtmSunColor", {1, 0.5f, 2, 2});
    ExpectConstant("AtmGroundColor", {0.2f, 0.4f, 0.6f, 0.8f});
    ExpectConstant("AtmSkyColor", {2, 2, 2, 2});
    ExpectConstant("AtmFogColor", {0.5f, 0.6f, 0.7f, 0.8f});
    // x and y are the fog bounds, z is the particle fog factor.
    ExpectConstant("AtmFogBounds", {200, 700, 0.75f});
    ExpectConstant("AtmSunPosition", {0, 3, 4});
    ExpectConstant("AtmSunDirection", {0, 0.6f, 0.8f});
    ExpectConstant("AtmLightOcclusionFactors", {0.9f, 0.2f, 0.5f});
    // Middle gray, hdrWhite squared, bloom threshold, then bloom intensity.
    ExpectConstant("HDRParams", {0.18f, 9, 2, 5});
    ExpectConstant("HDRParticleIntensity", {1.5f, 2.5f, 0.45f, 0});
}

TEST_F(RenderAtmosphereTest, ACameraWithoutTheDistanceSwitchPushesTheFogOutOnlyForThatDraw)
{
    cRIAtmosphere* atmosphere = Atmosphere(SampleValues());
    atmosphere->Apply(*Camera({0, 0, 0}, false));
    ExpectConstant("AtmFogBounds", {100000, 100000, 0.75f});
    // The stored bounds are untouched, which is why the later Apply with the switch writes 200 and
    // 700 again.
    EXPECT_FLOAT_EQ(atmosphere->FogBounds().x, 200);
    EXPECT_FLOAT_EQ(atmosphere->FogBounds().y, 700);

    atmosphere->Apply(*Camera({0, 0, 0}, true));
    ExpectConstant("AtmFogBounds", {200, 700, 0.75f});
}

TEST_F(RenderAtmosphereTest, ASunPositionWithoutAFiniteDirectionKeepsTheLastDirection)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Zero length, a NaN, an infinity, and a length whose square underflows to zero in float
    // (1e-30 squared is 1e-60) all fail to give a unit direction.
    const float3 invalid[] = {{0, 0, 0}, {std::nanf(""), 1, 0}, {kInf, 0, 0}, {1e-30f, 0, 0}};
    for (const float3& position : invalid) {
        cRIAtmosphereValues values = SampleValues();
        // Each case gets a fresh atmosphere first given the valid (0, 3, 4), so the expected
        // direction is the one kept from that call.
        cRIAtmosphere* atmosphere = Atmosphere(values);
        values.sunPosition = position;
        atmosphere->SetValues(values);
        atmosphere->Apply(*Camera({0, 0, 0}, true));
        ExpectConstant("AtmSunDirection", {0, 0.6f, 0.8f});
    }
}

TEST_F(RenderAtmosphereTest, WithoutAnOceanTheDeepColourIsZeroAndWithOneItIsTheOceans)
{
    // Preloads ones so that the zeros below prove Apply overwrote the constant rather than leaving
    // it.
    m_server->SetGlobalValue(m_server->FindOrAddConstant(cString("OceanDeepColor"), 4, 1),
                             cFloats{{1, 1, 1, 1}}.v, 4);
    cRIAtmosphere* atmosphere = Atmosphere(SampleValues());
    atmosphere->Apply(*Camera({0, 0, 0}, true));
    ExpectConstant("OceanDeepColor", {0, 0, 0, 0});

    atmosphere->SetOcean(Ocean());
    // The downward camera sees water, so the ocean's Apply runs and sets its colours.
    atmosphere->Apply(*DownCamera(10, 100));
    ExpectConstant("OceanDeepColor", {0.4f, 0.5f, 0.6f, 1});
    ExpectConstant("OceanTintColor", {0.1f, 0.2f, 0.3f, 1});
}

TEST_F(RenderAtmosphereTest, TheOceanQuadCoversWhereTheViewVolumeCrossesTheWater)
{
    cRIOcean* ocean = Ocean();
    ocean->Apply(*DownCamera(10, 100));
    // The side edges run from (+-1, 9, +-1) to (+-100, -90, +-100): they cross y = 0 at +-10.
    const std::vector<float> expected = {-10, 0, 10, 10, 0, 10, -10, 0, -10, 10, 0, -10};
    const std::vector<float> quad = Quad(*ocean);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(quad[i], expected[i], 1e-3f) << "float " << i;
}

TEST_F(RenderAtmosphereTest, TheOceanQuadStaysWhenNoWaterIsSeenOrTheGameIsPaused)
{
    cRIOcean* ocean = Ocean();
    ocean->Apply(*DownCamera(10, 100));
    const std::vector<float> first = Quad(*ocean);

    // Clears the journal after the first Apply and Quad, whose locks would otherwise be counted.
    d3d9_host::ClearJournal();
    // Far plane 5 from height 10 puts the far face at y = 5, so no tested edge crosses y = 0.
    ocean->Apply(*DownCamera(10, 5));
    EXPECT_EQ(d3d9_host::CallCount("VertexBuffer::Lock"), 0u) << "the view volume ends above the water";

    auto scheduler = std::make_unique<cScheduler>();
    scheduler->Init();
    // Group 2 is the group IsWorldTimerGroupPaused reads.
    scheduler->PauseGroup(2, 2);
    ocean->Apply(*DownCamera(10, 1000));
    EXPECT_EQ(d3d9_host::CallCount("VertexBuffer::Lock"), 0u) << "paused";
    // Quad locks the buffer itself, so it comes after the lock-count check, and the journal is
    // cleared again before the resumed Apply.
    EXPECT_EQ(Quad(*ocean), first);

    scheduler->ResumeGroup(2, 2);
    d3d9_host::ClearJournal();
    ocean->Apply(*DownCamera(10, 1000));
    EXPECT_EQ(d3d9_host::CallCount("VertexBuffer::Lock"), 1u);
}

TEST_F(RenderAtmosphereTest, EverySceneDrawRewritesTheOceanQuadOnceAndSetsTheConstants)
{
    cRIAtmosphere* atmosphere = Atmosphere(SampleValues());
    atmosphere->SetOcean(Ocean());
    cRIScene* scene = Own(new cRIScene());
    scene->SetAtmosphere(atmosphere);
    cRISceneViews views;
    views.cameras[0] = DownCamera(10, 100);
    views.count = 1;
    for (int draw = 1; draw <= 2; ++draw) {
        d3d9_host::ClearJournal();
        // Zeroing AtmSunColor before each draw shows that each Render reapplies the atmosphere.
        m_server->SetGlobalValue(m_server->FindOrAddConstant(cString("AtmSunColor"), 4, 1), cFloats{}.v, 4);
        scene->Render(views);
        EXPECT_EQ(d3d9_host::CallCount("VertexBuffer::Lock"), 1u) << "draw " << draw;
        ExpectConstant("AtmSunColor", {1, 0.5f, 2, 2});
    }
}
