/*
 * Checks the exposure adaptation's arithmetic against a table of traced cases, then runs the
 * luminance and exposure steps through a tracing run mapper and compares the recorded steps and
 * the command journal with what each case expects. The Luminance fixture holds a reference to a
 * context named "Main" and sets it as the renderer's "Context" parameter. A test that needs the
 * chain's targets first declares them in the declare phase, then allocates the chain in the
 * allocate phase, and only then runs the steps. Each helper puts the renderer back in the run
 * phase before it returns.
 */
#include "engine/scene/renderer/renderer_luminance.h"

#include "engine/render/platform/occlusion_query.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/query/three_d_query.h"
#include "engine/scene/renderer/renderer_fullscreen_pass_test_support.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_scene.h"

namespace {

using Steps = std::vector<std::string>;

// ---- The adaptation's arithmetic ----

TEST(ExposureAdaptation, MovesTheDivisorTowardsTheBandOfBrightPixelsWithinItsLimits)
{
    // With 1000 screen pixels a visible count reads directly as a share: 100 is 0.1, inside the 7
    // % to 13 % band, while 500 is 0.5 and is capped at 0.2.
    constexpr uint32_t kScreen = 1000;
    const struct {
        const char* why;
        cExposureState before;
        cExposureFrame frame;   // divisor, visible, pixels, scale, inertia, hdrMin, hdrMax
        // The expected divisor after the frame. For example, the pending case starts at step
        // 0.0005 with aim 0.005 and moves a tenth of the remaining 0.0045, which gives step
        // 0.00095 and divisor 0.4 + 0.00095 = 0.40095.
        float divisor;
        // The expected state after the frame. The in-band case shows the step dropping to 0 while
        // lastTarget keeps its 0.2.
        cExposureState after;
    } cases[] = {
        {"inside the band the step drops to 0 at once, the target stored outside it stays", {0.3f, 0.2f},
         {0.4f, 100, kScreen, 1, 0.1f, 0.1f, 1}, 0.4f, {0, 0.2f}},
        {"half the screen bright aims at +0.005, a tenth of it the first frame", {0, 0},
         {0.4f, 500, kScreen, 1, 0.1f, 0.1f, 1}, 0.4005f, {0.0005f, 0.005f}},
        {"beyond a fifth counts as a fifth", {0, 0}, {0.4f, 1000, kScreen, 1, 0.1f, 0.1f, 1}, 0.4005f, {0.0005f, 0.005f}},
        {"no bright pixel aims at -0.005 times the scale", {0, 0}, {0.4f, 0, kScreen, 2, 0.1f, 0.1f, 1}, 0.399f,
         {-0.001f, -0.01f}},
        {"a pending answer keeps the last aim", {0.0005f, 0.005f}, {0.4f, kExposurePending, kScreen, 1, 0.1f, 0.1f, 1},
         0.40095f, {0.00095f, 0.005f}},
        {"no screen size counts as no answer", {0, 0.005f}, {0.4f, 500, 0, 1, 0.1f, 0.1f, 1}, 0.4005f, {0.0005f, 0.005f}},
        {"a minimum below 0.001 still keeps 0.001", {0, 0}, {0.0005f, 0, kScreen, 1, 1, 0.0001f, 1}, 0.001f,
         {-0.005f, -0.005f}},
        {"the minimum holds", {0, 0}, {0.2f, 0, kScreen, 1, 1, 0.3f, 1}, 0.3f, {-0.005f, -0.005f}},
        {"the maximum holds", {0, 0}, {0.9999f, 500, kScreen, 1, 1, 0.1f, 1}, 1.0f, {0.005f, 0.005f}},
    };
    // Each case starts from its own copy of the state, so the cases never chain. The clamp cases
    // use inertia 1, where the step equals the aim: 0.2 - 0.005 = 0.195 rises to the minimum 0.3,
    // 0.9999 + 0.005 falls to the maximum 1, and 0.0005 - 0.005 rises to 0.001 because the given
    // minimum 0.0001 is lower.
    for (const auto& c : cases) {
        cExposureState state = c.before;
        EXPECT_NEAR(AdaptExposure(state, c.frame), c.divisor, 1e-6f) << c.why;
        EXPECT_NEAR(state.smoothed, c.after.smoothed, 1e-7f) << c.why;
        EXPECT_NEAR(state.lastTarget, c.after.lastTarget, 1e-7f) << c.why;
    }
}

TEST(ExposureAdaptation, APendingFrameAfterAnInBandFrameReusesTheTargetStoredOutsideTheBand)
{
    // Three frames run on one state. The first aims at +0.005 and steps 0.0005. The in-band frame
    // drops the step to 0 but keeps the aim 0.005. The pending frame then moves a tenth of the way
    // from 0 to that aim, so the step is again 0.0005 and the divisor 0.4005.
    cExposureState state;
    // Every frame passes 0.4 as the divisor, not the value returned before, so the expectations
    // follow the step alone.
    AdaptExposure(state, {0.4f, 500, 1000, 1, 0.1f, 0.1f, 1});   // aims at +0.005
    AdaptExposure(state, {0.4f, 100, 1000, 1, 0.1f, 0.1f, 1});   // inside the band
    EXPECT_FLOAT_EQ(state.smoothed, 0.0f);
    EXPECT_NEAR(AdaptExposure(state, {0.4f, kExposurePending, 1000, 1, 0.1f, 0.1f, 1}), 0.4005f, 1e-6f);
    EXPECT_NEAR(state.smoothed, 0.0005f, 1e-7f);
}

// ---- The steps ----

class Luminance : public FullScreenTest {
protected:
    void SetUp() override
    {
        FullScreenTest::SetUp();
        // The reference taken here is the one TearDown gives back, after the test's scene is
        // released.
        context->AddRef();
        renderer->SetParameter("Context", context);
    }

    void TearDown() override
    {
        // A scene exists only in tests that made one, either through SceneWithAtmosphere or
        // through the engine directly.
        if (scene != nullptr)
            scene->Release();
        context->Release();
        FullScreenTest::TearDown();
    }

    // The five luminance views and textures, as a pipeline that uses the chain declares them.
    void DeclareLuminanceTargets()
    {
        // Each view draws into the texture of its own size. The sizes shrink 320 x 180, 160 x 90,
        // 80 x 45, 20 x 15 and 5 x 5, which are the sizes the texel-size expectations below
        // follow.
        const struct {
            const char* texture;
            const char* view;
            int32_t width, height;
        } targets[] = {{"LuminanceTexture320", "LuminanceRTView320", 320, 180},
                       {"LuminanceTexture160", "LuminanceRTView160", 160, 90},
                       {"LuminanceTexture80", "LuminanceRTView80", 80, 45},
                       {"LuminanceTexture20", "LuminanceRTView20", 20, 15},
                       {"LuminanceTexture5", "LuminanceRTView5", 5, 5}};
        // The records are declared under the declare phase, and the phase goes back to run so that
        // the steps which follow run as during a frame.
        renderer->SetPhase(kRendererPhaseDeclare);
        for (const auto& t : targets) {
            renderer->Mapper()->DeclareTexture(t.texture, t.width, t.height, 1, 29, 0x20);
            renderer->Mapper()->DeclareColourView(t.view, t.texture, t.width, t.height, 29, 0x20, 0);
        }
        renderer->SetPhase(kRendererPhaseRun);
    }

    // The luminance chain's allocation for the "Context" parameter, as an allocation pass runs it.
    void AllocateChain()
    {
        renderer->SetPhase(kRendererPhaseAllocate);
        // With a context, SetParameters declares "DefaultRTView" and "DefaultDSView" at the main
        // window's size. The chain's allocation then makes the context's two one-texel targets.
        renderer->Mapper()->SetParameters(nullptr, camera, context, nullptr);
        renderer->Mapper()->LuminanceChain("SceneTexture", 0);
        renderer->SetPhase(kRendererPhaseRun);
    }

    // The scene (made when there is none) with an atmosphere of the limits given.
    c3DAtmosphere* SceneWithAtmosphere(float hdrMin, float hdrMax)
    {
        cAtmosphereSettings settings;
        settings.SetHdrMin(hdrMin);
        settings.SetHdrMax(hdrMax);
        c3DAtmosphere* atmosphere = engine.CreateAtmosphere(cString("luminance.atmosphere"), settings);
        // A second call reuses the scene and gives it a new atmosphere.
        if (scene == nullptr)
            scene = engine.CreateScene();
        scene->SetAtmosphere(atmosphere);
        atmosphere->Release();
        return atmosphere;
    }

    static c3DContextDesc MainDesc()
    {
        c3DContextDesc desc;
        desc.name = "Main";
        return desc;
    }

    c3DContext* context = new c3DContext(nullptr, MainDesc());
    c3DScene* scene = nullptr;
};

// The targets' and textures' records the built-in declaration lacks.
TEST_F(Luminance, WithoutDeclaredLuminanceTargetsTheChainDrawsNothing)
{
    cTracingRunMapper mapper(renderer);
    queue.Journal().Start();
    // Without DeclareLuminanceTargets the five view and texture records are absent, so the chain
    // records no step and queues no command.
    mapper.LuminanceChain("SceneTexture", 0);
    EXPECT_TRUE(mapper.steps.empty());
    EXPECT_TRUE(Commands().empty());

    AllocateChain();
    EXPECT_NE(renderer->ContextLuminance().Find(context), nullptr) << "the context's own targets are still made";
}

TEST_F(Luminance, AllocationMakesEachContextTwoGreyOneTexelTargetsNamedAfterIt)
{
    DeclareLuminanceTargets();
    queue.Journal().Start();
    AllocateChain();
    for (const char* view : {"LuminanceRTView320", "LuminanceRTView5"})
        EXPECT_NE(renderer->FindResource(view)->object, nullptr) << view;
    EXPECT_NE(renderer->FindResource("LuminanceTexture20")->object, nullptr) << "with their textures";
    const c3DContextLuminance* luminance = renderer->ContextLuminance().Find(context);
    ASSERT_NE(luminance, nullptr);
    for (int32_t k = 0; k < 2; ++k) {
        // Each name ends in the pair's number counted from 1, followed by the context's name: pair
        // 0 gives "AverageLuminance1Main", "AvgLumRT1Main" and "AvgLumRTImage1Main".
        const std::string digit = std::to_string(k + 1) + "Main";
        const c3DTexture* texture = luminance->Texture(k);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(TestText(texture->Desc().name), "AverageLuminance" + digit);
        EXPECT_EQ(texture->Desc().width, 1);
        EXPECT_EQ(texture->Desc().height, 1);
        EXPECT_EQ(texture->Desc().format, 29) << "R32f";
        EXPECT_EQ(texture->Desc().flags, 0x23u);
        const c3DRenderTarget* target = luminance->Target(k);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(TestText(target->GetName()), "AvgLumRT" + digit);
        EXPECT_EQ(TestText(target->Desc().surface.name), "AvgLumRTImage" + digit);
        EXPECT_EQ(target->Desc().textureCell, texture->RenderCell()) << "target k draws into texture k";
    }
    const Steps commands = Commands();
    // The allocation's last four commands bind each target and clear it in turn.
    const Steps tail(commands.end() - 4, commands.end());
    EXPECT_EQ(tail, (Steps{"SetRenderTargets", "Clear", "SetRenderTargets", "Clear"})) << "each cleared to grey";
    EXPECT_EQ(CountOf("ResetLayerBounds"), 1) << "the full-screen layer made, switched off";

    queue.Journal().Start();
    // A second allocation replaces the context's entry, and two more clears show that both targets
    // are made anew.
    AllocateChain();
    EXPECT_NE(renderer->ContextLuminance().Find(context), nullptr);
    EXPECT_EQ(CountOf("Clear"), 2) << "made again for a new layer set, and cleared to grey";
}

TEST_F(Luminance, TheChainReducesTheSceneInFivePassesThenBlendsIntoTheContextsAdaptedLuminance)
{
    DeclareLuminanceTargets();
    AllocateChain();
    const c3DContextLuminance* luminance = renderer->ContextLuminance().Find(context);
    ASSERT_NE(luminance, nullptr);
    cTracingRunMapper mapper(renderer);
    queue.Journal().Start(true);
    mapper.LuminanceChain("SceneTexture", 7);

    const Steps expected = {
        "AllOff", "On FullScreenEffect",
        "Target LuminanceRTView320", "AddQuad", "Draw luminance_log.mat", "Clear FullScreenEffect",
        "Target LuminanceRTView160", "AddQuad", "Draw luminance.mat", "Clear FullScreenEffect",
        "Target LuminanceRTView80", "AddQuad", "Draw luminance.mat", "Clear FullScreenEffect",
        "Target LuminanceRTView20", "AddQuad", "Draw luminance4x3.mat", "Clear FullScreenEffect",
        "Target LuminanceRTView5", "AddQuad", "Draw luminance4x3.mat", "Clear FullScreenEffect",
        "AddQuad", "Draw luminance_exp.mat", "Clear FullScreenEffect", "Off FullScreenEffect"};
    Steps steps = mapper.steps;
    // Each "Draw" step is cut to "Draw" and the material. The search for a space starts at index
    // 5, past "Draw ", so "Draw luminance.mat DefaultPreset ..." becomes "Draw luminance.mat".
    for (std::string& step : steps) {
        if (step.starts_with("Draw"))
            step = step.substr(0, step.find(' ', 5));   // the material only
    }
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(mapper.on.empty());
    EXPECT_TRUE(mapper.items.empty());

    // What each draw reads through "SceneTexture" (the first through all four scene samplers).
    const Steps draws = mapper.StepsStartingWith("Draw");
    // The six draws are five reductions and one blend into the adapted luminance.
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_NE(draws[0].find("SceneTexture=SceneTexture SceneTexture2=SceneTexture SceneTexture3=SceneTexture "
                            "SceneTexture4=SceneTexture"),
              std::string::npos);
    const char* const reads[] = {"LuminanceTexture320", "LuminanceTexture160", "LuminanceTexture80",
                                 "LuminanceTexture20", "LuminanceTexture5"};
    // Draw i reads the texture that draw i-1 wrote. The trailing space ties the match to the whole
    // name.
    for (size_t i = 1; i < draws.size(); ++i)
        EXPECT_NE(draws[i].find(std::string("SceneTexture=") + reads[i - 1] + " "), std::string::npos) << draws[i];
    // With the selector clear, ReadTexture is texture 0, whose name carries the digit 1.
    EXPECT_NE(draws[5].find("AdaptedLuminance=AverageLuminance1Main"), std::string::npos)
        << "selector clear: texture 1 is read";

    // There are two entries per draw: its source's texel size, then its target's. The first draw
    // reads 1280 x 720 and writes 320 x 180, the fifth reads 20 x 15 and writes 5 x 5, and the
    // blend reads 5 x 5 (0.2) and writes the 1 x 1 target.
    const std::vector<std::vector<float>> sizes = {
        {1.0f / 1280, 1.0f / 720}, {1.0f / 320, 1.0f / 180}, {1.0f / 320, 1.0f / 180}, {1.0f / 160, 1.0f / 90},
        {1.0f / 160, 1.0f / 90},   {1.0f / 80, 1.0f / 45},   {1.0f / 80, 1.0f / 45},   {1.0f / 20, 1.0f / 15},
        {1.0f / 20, 1.0f / 15},    {0.2f, 0.2f},             {0.2f, 0.2f},             {1.0f, 1.0f}};
    EXPECT_EQ(TexelSizes(), sizes);
    // 1 / 90 = 0.011111111, the texel height of the 160 x 90 target.
    EXPECT_FLOAT_EQ(sizes[3][1], 0.011111111f);

    // The adaptation pass draws into target 2 alone while the selector is clear.
    TargetsRecord last{};
    // Only the payload of the last SetRenderTargets is kept, which is the binding for the
    // adaptation pass.
    for (const cRIQueueJournal::Entry& entry : queue.Journal().Entries()) {
        if (entry.command == "cRC3DToRI::ExecSetRenderTargets")
            last = entry.PayloadAs<TargetsRecord>();
    }
    // With the selector clear, WrittenTarget is pair 1. It sits alone in slot 0 and has no depth.
    EXPECT_EQ(last.colour[0], luminance->Target(1)->RenderCell());
    EXPECT_EQ(last.colour[1], nullptr);
    EXPECT_EQ(last.depth, nullptr);
}

TEST_F(Luminance, TheSelectorSwapsTheWrittenTargetAndTheReadTexture)
{
    DeclareLuminanceTargets();
    AllocateChain();
    c3DContextLuminance* luminance = renderer->ContextLuminance().Find(context);
    ASSERT_NE(luminance, nullptr);
    EXPECT_EQ(luminance->WrittenTarget(), luminance->Target(1));
    EXPECT_EQ(luminance->ReadTexture(), luminance->Texture(0));
    // The test sets the selector itself; the chain's steps do not change it.
    luminance->selector = true;
    EXPECT_EQ(luminance->WrittenTarget(), luminance->Target(0));
    EXPECT_EQ(luminance->ReadTexture(), luminance->Texture(1));
    cTracingRunMapper mapper(renderer);
    mapper.LuminanceChain("SceneTexture", 0);
    // The third step from the end is the blend's Draw, followed by the layer's Clear and Off. It
    // now reads texture 1, whose name carries the digit 2.
    EXPECT_NE(mapper.steps.at(mapper.steps.size() - 3).find("AdaptedLuminance=AverageLuminance2Main"), std::string::npos);
}

TEST_F(Luminance, TheChainWithoutAContextsTargetsStillLeavesItsLayerOffAndEmpty)
{
    // No AllocateChain runs here, so the context has no entry. The chain draws the five
    // reductions, skips the blend, and still switches the full-screen layer off with nothing left
    // in it.
    DeclareLuminanceTargets();
    cTracingRunMapper mapper(renderer);
    mapper.LuminanceChain("SceneTexture", 0);
    EXPECT_EQ(mapper.StepsStartingWith("Draw").size(), 5u) << "the reductions only";
    EXPECT_EQ(mapper.steps.back(), "Off FullScreenEffect");
    EXPECT_TRUE(mapper.items.empty());
}

TEST_F(Luminance, ExposureAdaptationMeasuresWithTheQueryAndMovesTheDivisor)
{
    c3DAtmosphere* atmosphere = SceneWithAtmosphere(0.1f, 1.0f);
    AllocateChain();   // "DefaultRTView" of the main window's size
    // Allocating "SceneTexture" gives the measuring pass a texture record to read.
    renderer->AllocatedResource("SceneTexture");
    cTracingRunMapper mapper(renderer);
    queue.Journal().Start();
    mapper.ExposureAdaptation("SceneTexture", scene);
    // The expected fall of 0.0005 matches an aim of -0.005 for no bright pixel, taken a tenth of
    // the way from a step of 0.
    EXPECT_NEAR(atmosphere->HdrDivisor(), 0.4f - 0.0005f, 1e-6f)
        << "a query without a render object counts no bright pixel";
    const Steps commands = Commands();
    // Commands before the first SetColorWriteEnable carry the moved divisor. Those from it on form
    // the measuring pass, which ends by setting colour writes again.
    const auto measuring = std::find(commands.begin(), commands.end(), "SetColorWriteEnable");
    EXPECT_EQ(Steps(commands.begin(), measuring), Steps{"SetAtmosphere"}) << "the moved divisor is sent first";
    EXPECT_EQ(Steps(measuring, commands.end()),
              (Steps{"SetColorWriteEnable", "BeginQuery", "ResetAllLayerBounds", "EnableLayerDistance",
                     "SetSubMeshMaterial", "SetSubMeshMaterialPreset", "SetSubMeshTextures", "AddNodeToLayer",
                     "RenderLayers", "ReadQuery", "ClearLayer", "ResetLayerBounds", "SetColorWriteEnable"}));
    EXPECT_EQ(mapper.StepsStartingWith("Draw"), (Steps{"Draw luminance_occ.mat DefaultPreset SceneTexture=SceneTexture"}));

    // While the answer is pending the last aim keeps being applied through the smoothing.
    StoreTwin(renderer->OcclusionQuery()->RenderCell(), new cRIOcclusionQuery());
    mapper.ExposureAdaptation("SceneTexture", scene);
    EXPECT_NEAR(atmosphere->HdrDivisor(), 0.4f - 0.0005f - 0.00095f, 1e-6f);
}

TEST_F(Luminance, ExposureStepsWithoutAnAtmosphereOrTextureRecordChangeNothing)
{
    cTracingRunMapper mapper(renderer);
    scene = engine.CreateScene();
    queue.Journal().Start();
    // The steps need a scene with an atmosphere: a null scene and a scene without one queue
    // nothing.
    mapper.ExposureAdaptation("SceneTexture", nullptr);
    mapper.SetExposure(nullptr, 2.0f);
    mapper.ExposureAdaptation("SceneTexture", scene);
    mapper.SetExposure(scene, 2.0f);
    EXPECT_TRUE(Commands().empty());

    c3DAtmosphere* atmosphere = SceneWithAtmosphere(0.1f, 1.0f);
    queue.Journal().Start();
    // No targets were declared in this test, so "LuminanceTexture5" has no record and the divisor
    // stays at 0.4.
    mapper.ExposureAdaptation("LuminanceTexture5", scene);
    EXPECT_TRUE(Commands().empty()) << "an undeclared texture record";
    EXPECT_FLOAT_EQ(atmosphere->HdrDivisor(), 0.4f);

    // SetExposure sets the divisor as given, with no smoothing, and queues the atmosphere's
    // values.
    mapper.SetExposure(scene, 0.75f);
    EXPECT_FLOAT_EQ(atmosphere->HdrDivisor(), 0.75f);
    EXPECT_GT(Commands().size(), 0u) << "the values are sent";
}

}  // namespace
