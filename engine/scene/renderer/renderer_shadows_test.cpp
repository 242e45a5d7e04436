/*
 * Drives the renderer's shadow and self-shadow steps through a journalled command queue and checks
 * the queued commands, the stored values and the resources made. The Shadows fixture builds a
 * sunlit level with a shadow-bounds node and four game cameras, runs the allocation pass, and
 * records one Shadows call per Frame, so helpers can filter the journal by command name and
 * payload. The tests cover when the static map is redrawn, the white-clear fallbacks, the order of
 * static map, blur and dynamic map, split-screen values, and missing records. SelfShadow extends
 * the fixture by declaring its targets before allocating, because the step draws only into
 * declared targets.
 */
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/render/commands/scene_commands.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/renderer/renderer_fullscreen_pass_test_support.h"
#include "engine/scene/renderer/renderer_mappers.h"
#include "engine/scene/renderer/renderer_shadows_math.h"
#include "engine/scene/scene/three_d_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
const cString kNullTarget("null");

// PayloadAs reads these fields straight from a CreateViewport payload, so their order and
// alignment must match the recorded bytes.
struct alignas(16) ViewportRecord {
    cRIHandleCell* cell;
    int32_t x, y, width, height;
};

constexpr const char* kBlurLog = "common/render/materials/fullscreeneffect/blur_log.mat";
// These are the texel sizes expected from blurring the 1600 x 1600 static map and the 640 x 640
// self shadow.
constexpr float kStaticTexel = 1.0f / 1600.0f;
constexpr float kSelfShadowTexel = 1.0f / 640.0f;

// A level under the sun: the engine's main scene with an atmosphere, a shadow-bounds node and
// four game cameras at (0, 2, 0) looking along +Z, with the shader constants and the full-screen
// quad; the shadow targets are allocated.
class Shadows : public FullScreenTest {
protected:
    void SetUp() override
    {
        FullScreenTest::SetUp();
        // Both maps are blurred with this material (the Draw steps below name it), so it must be
        // known before any frame.
        AddMaterial(kBlurLog);
        // This reference pairs with the settings->Release in TearDown.
        settings->AddRef();
        constants.MarkMemberOwned();
        // Later cases compare SunPosition()[0] with this 1000 to show that the last valid sun is
        // kept.
        settings->SetSunPosition({1000, 1000, 500});
        atmosphere = engine.CreateAtmosphere(cString("shadows.atmosphere"), *settings);
        scene()->SetAtmosphere(atmosphere);

        c3DNodeDesc desc;
        desc.name = "Level";
        desc.box = {{-500, -20, -500}, {500, 100, 500}};
        bounds = engine.CreateNode(desc);
        // This flag is what makes the node count as shadow bounds.
        // ASceneWithoutShadowBoundsKeepsTheStaticMapButStoresTheSun clears it, and the static map
        // is then no longer drawn.
        bounds->SetSavedFlags(k3DNodeAuthored);
        bounds->SetScene(scene());

        // This is the same depth form as the math tests' Perspective: near 0.1 m, far 1000 m, with
        // an x scale of 1 and a y scale of 1.6.
        const float depth = 1000.0f / (1000.0f - 0.1f);
        const mat4x4 projection{{{1, 0, 0, 0}, {0, 1.6f, 0, 0}, {0, 0, depth, -0.1f * depth}, {0, 0, 1, 0}}};
        for (c3DCamera*& camera : cameras)
            camera = engine.CreateCamera({"Game", Mat4x3ViewMatrix({0, 2, 1}, {0, 2, 0}, kWorldUp), projection, true, false});
        renderer->SetUpSplitScreen({0, 0, 1280, 720});
        // Allocating here lets every test's first Frame bind the shadow targets.
        Allocate();
    }

    // The allocation pass of the shadow steps: the targets exist before a frame uses them.
    void Allocate()
    {
        renderer->SetPhase(kRendererPhaseAllocate);
        // In the allocate phase the steps run with null scene and cameras and only make their
        // targets.
        renderer->Mapper()->Shadows(nullptr, nullptr, nullptr, nullptr, nullptr);
        renderer->Mapper()->SelfShadow(nullptr, false, nullptr);
        // Returning to the run phase makes later Shadows calls draw, and lets run() downcast the
        // mapper.
        renderer->SetPhase(kRendererPhaseRun);
    }

    void TearDown() override
    {
        // The cameras, node and atmosphere are released before the base teardown, which owns the
        // engine that created them.
        for (c3DCamera* camera : cameras)
            camera->Release();
        bounds->Release();
        atmosphere->Release();
        settings->Release();
        FullScreenTest::TearDown();
    }

    c3DScene* scene() { return engine.MainScene(); }
    // The static_cast relies on the run phase's mapper being a c3DRendererFunctionMapperRun.
    c3DRendererFunctionMapperRun& run() { return *static_cast<c3DRendererFunctionMapperRun*>(renderer->Mapper()); }

    void SetSun(const float3& sun)
    {
        settings->SetSunPosition(sun);
        // Changing the settings alone does not move the atmosphere's sun; ApplySettings passes it
        // on so the next Frame sees it.
        atmosphere->ApplySettings(*settings);
    }

    // Runs the shadow step with the first `views` game cameras, recording the commands.
    void Frame(int32_t views = 1)
    {
        // Restarting the journal for each call keeps entries to that frame; the per-step draw
        // counts rely on this.
        queue.Journal().Start(true);
        // Unused slots are passed as null; views = 3 passes cameras 0, 1 and 2.
        run().Shadows(scene(), cameras[0], views > 1 ? cameras[1] : nullptr, views > 2 ? cameras[2] : nullptr,
                      views > 3 ? cameras[3] : nullptr);
        queue.Journal().Stop();
    }

    std::vector<cRIQueueJournal::Entry> EntriesOf(const std::string& command)
    {
        std::vector<cRIQueueJournal::Entry> found;
        for (const cRIQueueJournal::Entry& entry : queue.Journal().Entries()) {
            // Journal names carry the "cRC3DToRI::Exec" prefix, so "Clear" matches
            // "cRC3DToRI::ExecClear".
            if (entry.command == "cRC3DToRI::Exec" + command)
                found.push_back(entry);
        }
        return found;
    }

    // The scene requests of the static map (mode 1); the dynamic map's are draw-only (mode 2).
    int32_t StaticMapDraws()
    {
        int32_t draws = 0;
        for (const cRIQueueJournal::Entry& entry : EntriesOf("RenderScene"))
            draws += entry.PayloadAs<cRIRenderSceneRecord>().mode == 1 ? 1 : 0;
        return draws;
    }

    // The frame only cleared the dynamic shadow target to white.
    void ExpectOnlyWhiteClear(const std::string& why)
    {
        // The whole frame must be exactly these two commands, in this order.
        EXPECT_EQ(Commands(), (std::vector<std::string>{"SetRenderTargets", "Clear"})) << why;
        const std::vector<cRIQueueJournal::Entry> clears = EntriesOf("Clear");
        ASSERT_EQ(clears.size(), 1u) << why;
        const cRIClearRecord clear = clears[0].PayloadAs<cRIClearRecord>();
        EXPECT_EQ(clear.flags, 1u) << why << ": colour only";
        for (float channel : clear.colour)
            EXPECT_EQ(channel, 1.0f) << why << ": white";
        // The intervals of all four views must be zero, not just those of the views drawn.
        for (const cRIViewShadow& view : std::span(renderer->ViewShadows(), 4))
            for (float interval : view.intervals)
                EXPECT_EQ(interval, 0.0f) << why << ": the cascade intervals are zero";
    }

    cGlobalObjectManager globals;
    cMessageServer messages;
    cRIShaderConstServer constants;
    cAtmosphereSettings* settings = new cAtmosphereSettings();
    c3DAtmosphere* atmosphere = nullptr;
    c3DNode* bounds = nullptr;
    c3DCamera* cameras[4] = {};
};

}  // namespace

TEST_F(Shadows, TheStaticMapIsDrawnAgainOnlyForANewSunADeviceResetOrARequest)
{
    const struct {
        const char* step;
        int32_t draws;
    } steps[] = {
        {"first frame", 1},
        {"same sun", 0},
        {"sun scaled to another length", 1},
        {"same sun", 0},
        {"invalidated", 1},
        {"same sun after the rebuild", 0},
        {"device reset", 1},
        {"same sun after the reset", 0},
        {"zero sun", 0},
        {"NaN sun", 0},
        {"the last valid sun again", 0},
        {"a sun that is not finite while the device was reset", 0},
        {"the last valid sun takes the reset", 1},
    };
    // The steps run in order on one fixture, and each draw count depends on the sun stored by the
    // steps before it. For example, "the last valid sun again" draws nothing because it equals the
    // stored one.
    for (const auto& step : steps) {
        const std::string name = step.step;
        // Doubling the sun keeps its direction yet redraws the map, so the stored sun is compared
        // as a position, not as a normalised direction.
        if (name == "sun scaled to another length")
            SetSun({2000, 2000, 1000});
        else if (name == "invalidated")
            run().InvalidateStaticShadow();
        else if (name == "device reset")
            queue.RaiseDeviceReset();
        else if (name == "zero sun")
            SetSun({0, 0, 0});
        else if (name == "NaN sun")
            SetSun({kNotANumber, 1, 0});
        else if (name == "the last valid sun again" || name == "the last valid sun takes the reset")
            SetSun({2000, 2000, 1000});
        else if (name == "a sun that is not finite while the device was reset") {
            // A reset raised with an invalid sun draws nothing and stays pending; the next valid
            // sun then takes it and redraws (the last row, 1).
            SetSun({kNotANumber, kNotANumber, kNotANumber});
            queue.RaiseDeviceReset();
        }
        Frame();
        EXPECT_EQ(StaticMapDraws(), step.draws) << step.step;
    }
}

TEST_F(Shadows, WithoutASunDirectionOrWithShadowsOffOnlyTheDynamicTargetIsClearedToWhite)
{
    Frame();
    // This matrix comes from a good frame; every failing case below must leave it bit-identical.
    const mat4x4 lastStaticMatrix = run().StaticShadowMatrix();
    const struct {
        const char* why;
        float3 sun;
        bool shadows;
        bool hasAtmosphere;
    } cases[] = {
        {"shadows off", {1000, 1000, 500}, false, true},
        {"no atmosphere", {1000, 1000, 500}, true, false},
        {"zero sun", {0, 0, 0}, true, true},
        {"NaN sun", {1, kNotANumber, 1}, true, true},
        {"infinite sun", {std::numeric_limits<float>::infinity(), 1, 1}, true, true},
    };
    for (const auto& c : cases) {
        renderer->SetSwitch(kRenderShadow, c.shadows);
        scene()->SetAtmosphere(c.hasAtmosphere ? atmosphere : nullptr);
        SetSun(c.sun);
        Frame();
        ExpectOnlyWhiteClear(c.why);
        // memcmp compares bits, so even a NaN written into the matrix would fail here.
        EXPECT_EQ(std::memcmp(&run().StaticShadowMatrix(), &lastStaticMatrix, sizeof lastStaticMatrix), 0) << c.why;
        // The failing suns are not stored; the x of the sun from the good frame stays 1000.
        EXPECT_EQ(run().SunPosition()[0], 1000.0f) << c.why << ": the last valid sun is kept";
    }
    renderer->SetSwitch(kRenderShadow, true);
    scene()->SetAtmosphere(atmosphere);
    // Shadows, the atmosphere and the sun are restored first, so that the null camera or the null
    // scene alone triggers the fallback.
    SetSun({1000, 1000, 500});
    queue.Journal().Start(true);
    run().Shadows(scene(), nullptr, nullptr, nullptr, nullptr);
    ExpectOnlyWhiteClear("no camera");
    queue.Journal().Start(true);
    run().Shadows(nullptr, cameras[0], nullptr, nullptr, nullptr);
    ExpectOnlyWhiteClear("no scene");
}

TEST_F(Shadows, AFrameDrawsTheStaticMapThenTheDynamicMapAndSendsASingleViewsConstants)
{
    Frame();
    const std::vector<std::string> commands = Commands();
    const std::vector<std::string> staticMap = {"EndOfBatch", "SetRenderTargets", "Clear", "CreateCamera",
                                                "SetCameraFrustum", "CreateViewport", "SetViewport"};
    // The static map's commands open the frame, starting with EndOfBatch.
    EXPECT_TRUE(std::equal(staticMap.begin(), staticMap.end(), commands.begin())) << "pass hint, targets, clear, camera";
    EXPECT_EQ(CountOf("SetRenderTargets"), 3) << "the static map's targets, its blur's, then the dynamic map's";
    EXPECT_EQ(CountOf("RenderScene"), 2) << "the static map, then the dynamic map (draw only)";
    EXPECT_EQ(CountOf("RenderLayers"), 3);
    EXPECT_EQ(CountOf("SetGlobalConstant"), 4) << "matrix, multiplier, addend and intervals of the one view";
    EXPECT_EQ(CountOf("SetViewMatrices"), 0);
    EXPECT_EQ(CountOf("SetCameraFrustum"), 3) << "the static camera's planes, the shadow camera's, its caster planes";
    // The static camera and viewport are released after the static map, and the dynamic shadow
    // camera after its map.
    EXPECT_EQ(CountOf("ReleaseTwin"), 3) << "the static camera and viewport and the dynamic shadow camera are released";

    const std::vector<cRIQueueJournal::Entry> viewports = EntriesOf("CreateViewport");
    ASSERT_EQ(viewports.size(), 1u);
    const ViewportRecord viewport = viewports[0].PayloadAs<ViewportRecord>();
    // The static viewport is 1600 x 1600, which matches kStaticTexel.
    EXPECT_EQ(viewport.width, 1600);
    EXPECT_EQ(viewport.height, 1600);

    const cRIViewShadow& view = renderer->ViewShadows()[0];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.intervals[i], kCascadeIntervals[i]);
    EXPECT_EQ(view.mul[3], 1.0f);
    EXPECT_EQ(view.add[3], 0.0f);
}

TEST_F(Shadows, TheStaticMapIsBlurredIntoTheExponentialShadowMap)
{
    cTracingRunMapper mapper(renderer);
    queue.Journal().Start(true);
    mapper.Shadows(scene(), cameras[0], nullptr, nullptr, nullptr);
    // The static map is drawn, blurred into ESMView, and then the dynamic map is drawn.
    EXPECT_EQ(mapper.StepsStartingWith("Target"),
              (std::vector<std::string>{"Target StaticShadowRTView", "Target ESMView", "Target DynamicShadowRTView"}));
    const std::vector<std::string> draws = mapper.StepsStartingWith("Draw");
    ASSERT_EQ(draws.size(), 3u);
    // Draw 1 is the blur reading StaticShadowTexture, between the two map draws.
    EXPECT_EQ(draws[1], "Draw blur_log.mat DefaultPreset Scene=StaticShadowTexture");
    // The blur reports two texel sizes, both 1 / 1600 on each axis.
    EXPECT_EQ(TexelSizes(), (std::vector<std::vector<float>>{{kStaticTexel, kStaticTexel}, {kStaticTexel, kStaticTexel}}));
    EXPECT_TRUE(mapper.on.empty()) << "every layer switched on is off again";
    EXPECT_EQ(mapper.items.count("FullScreenEffect"), 0u) << "and the blur's layer is empty";

    queue.Journal().Start(true);
    mapper.Shadows(scene(), cameras[0], nullptr, nullptr, nullptr);
    // A second call with the same sun neither redraws nor blurs the static map.
    EXPECT_TRUE(TexelSizes().empty()) << "an unchanged sun blurs nothing";
}

// The static map covers the shadow-bounds node: its box lands in the map's texture space.
TEST_F(Shadows, TheStaticMatrixMapsTheBoundsNodeIntoTheMap)
{
    Frame();
    const mat4x4& matrix = run().StaticShadowMatrix();
    for (int i = 0; i < 8; ++i) {
        const c3DLocalBox& box = bounds->LocalAABBox();
        // Bits 0, 1 and 2 of i pick min or max on x, y and z; for example, i = 5 gives (max.x,
        // min.y, max.z).
        const float p[3] = {(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                            (i & 4) ? box.max.z : box.min.z};
        for (int row = 0; row < 3; ++row) {
            // Rows 0 to 2 are used without a w divide, as the static box projection is
            // orthographic.
            const float value = matrix.m[row][0] * p[0] + matrix.m[row][1] * p[1] + matrix.m[row][2] * p[2] + matrix.m[row][3];
            EXPECT_GE(value, -1e-4f) << "corner " << i << " row " << row;
            EXPECT_LE(value, 1.0f + 1e-4f) << "corner " << i << " row " << row;
        }
    }
}

TEST_F(Shadows, ASceneWithoutShadowBoundsKeepsTheStaticMapButStoresTheSun)
{
    Frame();
    const mat4x4 first = run().StaticShadowMatrix();
    // Clearing the flag takes away the scene's shadow bounds.
    bounds->SetSavedFlags(0);
    SetSun({-300, 800, 100});
    Frame();
    EXPECT_EQ(StaticMapDraws(), 0);
    EXPECT_EQ(std::memcmp(&run().StaticShadowMatrix(), &first, sizeof first), 0);
    // With no bounds, no static draw happens and the matrix stays as it was, yet the new sun is
    // still stored.
    EXPECT_EQ(run().SunPosition()[0], -300.0f);
    bounds->SetSavedFlags(k3DNodeAuthored);
    Frame();
    // Restoring the bounds does not redraw, since the stored sun already equals the current one.
    EXPECT_EQ(StaticMapDraws(), 0) << "the stored sun is the current one";
}

TEST_F(Shadows, SplitScreenSendsEachViewsShadowValuesInsteadOfTheSingleConstants)
{
    const struct {
        int32_t cameras;
        int32_t matrices;      // SetViewMatrices commands
        int32_t count;         // views they carry
        int32_t constants;     // single global constants
    } cases[] = {{1, 0, 0, 4}, {2, 1, 2, 0}, {3, 1, 3, 0}, {4, 1, 4, 0}};
    for (const auto& c : cases) {
        SetGameCameraCount(*renderer, c.cameras);
        renderer->SetUpSplitScreen({0, 0, 1280, 720});
        Frame(c.cameras);
        const std::string what = std::to_string(c.cameras) + " cameras";
        const std::vector<cRIQueueJournal::Entry> matrices = EntriesOf("SetViewMatrices");
        ASSERT_EQ(int32_t(matrices.size()), c.matrices) << what;
        if (c.matrices > 0) {
            EXPECT_EQ(matrices[0].PayloadAs<int32_t>(), c.count) << what;
        }
        EXPECT_EQ(CountOf("SetGlobalConstant"), c.constants) << what;
        // Each view has one shadow camera. Only the first case, on the fixture's first frame, also
        // draws the static map and releases its camera and viewport; later cases keep the same
        // sun.
        EXPECT_EQ(CountOf("ReleaseTwin"), c.cameras + (c.cameras == 1 ? 2 : 0))
            << what << ": a shadow camera per view (and the static map's camera and viewport on the first frame)";
        for (int32_t view = 0; view < c.cameras; ++view)
            EXPECT_EQ(renderer->ViewShadows()[view].intervals[0], 50.0f) << what << " view " << view;
    }
    // The game camera count goes back to one, as the fixture set it.
    SetGameCameraCount(*renderer, 1);
}

TEST_F(Shadows, AShadowStepWithoutItsRecordsDrawsNothing)
{
    // A fresh renderer has no declared shadow records, so its mapper has no target to bind.
    auto* bare = new c3DRendererImplCPP();
    bare->AddRef();
    bare->SetUpSplitScreen({0, 0, 1280, 720});
    c3DRendererFunctionMapperRun mapper(bare);
    queue.Journal().Start();
    mapper.Shadows(scene(), cameras[0], nullptr, nullptr, nullptr);
    EXPECT_EQ(CountOf("SetRenderTargets"), 0) << "no declared shadow target: nothing bound";
    EXPECT_EQ(CountOf("Clear"), 0);
    EXPECT_EQ(CountOf("RenderScene"), 0);
    EXPECT_EQ(CountOf("RenderLayers"), 0);
    // This Release pairs with the AddRef above.
    bare->Release();
}

TEST_F(Shadows, TheAllocationPassMakesTheShadowTargets)
{
    renderer->SetPhase(kRendererPhaseAllocate);
    renderer->Mapper()->Shadows(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Each of these nine shadow resources must have an object after the allocate pass.
    for (const char* name : {"DynamicShadowRTView", "DynamicShadowDSView", "DynamicShadowTexture",
                             "DynamicShadowTextureRGB", "StaticShadowRTView", "StaticShadowDSView",
                             "StaticShadowTexture", "ESMView", "ESMTexture"})
        EXPECT_NE(renderer->FindResource(name)->object, nullptr) << name;
    // SceneRTView is not made by the shadow step's allocation.
    EXPECT_EQ(renderer->FindResource("SceneRTView")->object, nullptr);
}

// ---- Self shadow ----

class SelfShadow : public Shadows {
protected:
    // The self shadow's records at 640 x 640, as a pipeline that uses the step declares them.
    void DeclareSelfShadowRecords()
    {
        // Records are declared in the declare phase; Allocate then makes the textures and views
        // behind them.
        renderer->SetPhase(kRendererPhaseDeclare);
        c3DRendererFunctionMapperInterface& declare = *renderer->Mapper();
        declare.DeclareTexture("SelfShadowTexture", 640, 640, 1, 1, 0x20);
        declare.DeclareTexture("SelfShadowDepth", 640, 640, 1, 23, 0x40);
        declare.DeclareTexture("BlurTexture", 640, 640, 1, 1, 0x20);
        declare.DeclareColourView("SelfShadowRTView", "SelfShadowTexture", 640, 640, 1, 0x20, 0);
        declare.DeclareDepthView("SelfShadowDSView", "SelfShadowDepth", 640, 640, 23, 0x40, 0);
        declare.DeclareColourView("BlurRTView", "BlurTexture", 640, 640, 1, 0x20, 0);
        Allocate();
    }

    // The values of the last global matrix queued (the name's bytes are skipped).
    mat4x4 LastGlobalMatrix()
    {
        const std::vector<cRIQueueJournal::Entry> matrices = EntriesOf("SetGlobalMatrix");
        mat4x4 matrix{};
        if (!matrices.empty())
            std::memcpy(matrix.m, matrices.back().PayloadAs<NamedConstantRecord>().values, sizeof matrix.m);
        return matrix;
    }
};

TEST_F(SelfShadow, IsSkippedWhenSwitchedOffAndDrawsNothingWithoutItsRecords)
{
    renderer->SetSwitch(kSelfShadow, false);
    queue.Journal().Start();
    run().SelfShadow(scene(), true, bounds);
    // When switched off, the step queues nothing at all.
    EXPECT_TRUE(Commands().empty()) << "switched off";

    renderer->SetSwitch(kSelfShadow, true);
    queue.Journal().Start();
    run().SelfShadow(scene(), true, bounds);
    // When switched on without declared targets, only the layer-bounds reset is queued.
    EXPECT_EQ(Commands(), std::vector<std::string>{"ResetAllLayerBounds"}) << "undeclared targets are never used";
}

TEST_F(SelfShadow, WithoutANodeOrSunTheDefaultMatrixIsSetAndTheTargetClearedToWhite)
{
    DeclareSelfShadowRecords();
    const struct {
        const char* why;
        bool flag;
        bool node;
        float3 sun;
    } cases[] = {
        {"no node", true, false, {1000, 1000, 500}},
        {"flag clear", false, true, {1000, 1000, 500}},
        {"zero sun", true, true, {0, 0, 0}},
        {"NaN sun", true, true, {kNotANumber, 0, 1}},
    };
    for (const auto& c : cases) {
        SetSun(c.sun);
        queue.Journal().Start(true);
        run().SelfShadow(scene(), c.flag, c.node ? bounds : nullptr);
        // Each fallback sets the default matrix, binds the target and clears it, in this order.
        EXPECT_EQ(Commands(), (std::vector<std::string>{"ResetAllLayerBounds", "SetGlobalMatrix", "SetRenderTargets", "Clear"}))
            << c.why;
        const std::vector<cRIQueueJournal::Entry> clears = EntriesOf("Clear");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].PayloadAs<cRIClearRecord>().flags, 1u) << c.why;
        EXPECT_EQ(clears[0].PayloadAs<cRIClearRecord>().colour[0], 1.0f) << c.why;
        const mat4x4 matrix = LastGlobalMatrix();
        // The matrix must be bit-identical to kNoSelfShadowMatrix, for example (2, 2) = 1 / 999
        // and (0, 0) = 2.
        EXPECT_EQ(std::memcmp(&matrix, &kNoSelfShadowMatrix, sizeof matrix), 0) << c.why;
        EXPECT_FLOAT_EQ(matrix.m[2][2], 1.0f / 999.0f) << c.why;
        EXPECT_FLOAT_EQ(matrix.m[0][0], 2.0f) << c.why;
    }
}

TEST_F(SelfShadow, ANodeIsDrawnFromTheSunInsideABorderedViewport)
{
    DeclareSelfShadowRecords();
    c3DNodeDesc desc;
    desc.name = "Car";
    // The car's box is 2 m wide, 1.5 m high and 4 m long.
    desc.box = {{-1, 0, -2}, {1, 1.5f, 2}};
    c3DNode* car = engine.CreateNode(desc);
    cTracingRunMapper mapper(renderer);
    queue.Journal().Start(true);
    mapper.SelfShadow(scene(), true, car);
    const std::vector<std::string> commands = Commands();
    const std::vector<std::string> expected = {"SetGlobalMatrix", "CreateViewport", "SetRenderTargets", "Clear",
                                               "SetViewport", "EnableLayerDistance"};
    // std::search requires these six commands to appear together and in this order.
    EXPECT_NE(std::search(commands.begin(), commands.end(), expected.begin(), expected.end()), commands.end());
    // The node is drawn into SelfShadowRTView, blurred into BlurRTView, and blurred back.
    EXPECT_EQ(mapper.StepsStartingWith("Target"),
              (std::vector<std::string>{"Target SelfShadowRTView", "Target BlurRTView", "Target SelfShadowRTView"}))
        << "drawn, blurred into BlurRTView and back";
    EXPECT_EQ(mapper.StepsStartingWith("AddNode").size(), 1u) << "the node joins the Shadow layer";
    const std::vector<std::string> draws = mapper.StepsStartingWith("Draw");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1], "Draw blur_log.mat DefaultPreset Scene=SelfShadowTexture");
    EXPECT_EQ(draws[2], "Draw blur_log.mat DefaultPreset Scene=BlurTexture");
    EXPECT_EQ(mapper.StepsStartingWith("On FullScreenEffect_PASS2").size(), 1u) << "the second blur's own layer";
    // Both blur passes report two texel sizes each, all 1 / 640.
    EXPECT_EQ(TexelSizes().size(), 4u);
    for (const std::vector<float>& size : TexelSizes())
        EXPECT_EQ(size, (std::vector<float>{kSelfShadowTexel, kSelfShadowTexel}));
    EXPECT_TRUE(mapper.on.empty()) << "every layer switched on is off again";
    const std::vector<cRIQueueJournal::Entry> viewports = EntriesOf("CreateViewport");
    ASSERT_EQ(viewports.size(), 1u);
    const ViewportRecord viewport = viewports[0].PayloadAs<ViewportRecord>();
    // The viewport is inset 4 pixels on each side: 640 - 2 * 4 = 632.
    EXPECT_EQ(viewport.x, 4);
    EXPECT_EQ(viewport.y, 4);
    EXPECT_EQ(viewport.width, 632);
    EXPECT_EQ(viewport.height, 632);
    car->Release();
}

TEST_F(SelfShadow, TheAllocationPassMakesItsTargetsAndLayers)
{
    DeclareSelfShadowRecords();
    for (const char* name : {"SelfShadowRTView", "SelfShadowDSView", "SelfShadowTexture", "BlurRTView", "BlurTexture"})
        EXPECT_NE(renderer->FindResource(name)->object, nullptr) << name;
    renderer->SetPhase(kRendererPhaseAllocate);
    queue.Journal().Start();
    renderer->Mapper()->SelfShadow(nullptr, false, nullptr);
    // The allocate pass resets the bounds of the three layers the step uses: Shadow,
    // FullScreenEffect and FullScreenEffect_PASS2.
    EXPECT_EQ(CountOf("ResetLayerBounds"), 3) << "Shadow, FullScreenEffect and FullScreenEffect_PASS2, switched off";
}
