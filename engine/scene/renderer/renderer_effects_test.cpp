/*
 * Runs each full-screen effect step on a tracing mapper and compares the steps it records. Further
 * tests check the texel sizes, presets, split-screen layouts and render targets that the steps and
 * frame sequences send. Each parameterised case names a step, runs it and lists the expected
 * steps, mostly built by Pass. The other tests change the game camera count and set up split
 * screen before running a mapper; the last one sets the count back to one.
 */
#include "engine/scene/renderer/renderer_fullscreen_pass_test_support.h"

#include <algorithm>
#include <functional>

namespace {

using Effects = FullScreenTest;
using Steps = std::vector<std::string>;

// One effect step run on a fresh renderer, with the steps it takes.
struct EffectCase {
    const char* name;
    // Takes the mapper interface so each case can call one step with its own arguments.
    std::function<void(c3DRendererFunctionMapperInterface&)> run;
    Steps steps;
};

// The usual pass: all layers off, its layer on, an optional target, one quad drawn, then the layer
// cleared and switched off. HiPass, for example, gives seven steps, with Target HiPassRTView
// third.
Steps Pass(const char* layer, const char* target, const std::string& draw)
{
    Steps steps = {"AllOff", std::string("On ") + layer};
    if (target != nullptr)
        steps.push_back(std::string("Target ") + target);
    steps.insert(steps.end(), {"AddQuad", "Draw " + draw, std::string("Clear ") + layer, std::string("Off ") + layer});
    return steps;
}

// Bloom and ClearQuad are written out because they depart from Pass. Bloom switches its first
// layer on twice and has no AllOff before its second pass; ClearQuad has neither AllOff nor a
// target. Steps naming a record that is not declared record nothing.
const EffectCase kEffectCases[] = {
    {"Bloom",
     [](auto& mapper) { mapper.Bloom(); },
     {"AllOff", "On FullScreenEffect", "Target BloomRTView", "On FullScreenEffect", "AddQuad",
      "Draw blur.mat DefaultPreset Scene=SceneTexture", "Clear FullScreenEffect", "Off FullScreenEffect",
      "On FullScreenEffect_PASS2", "Target HiPassRTView", "AddQuad", "Draw blur.mat DefaultPreset Scene=BloomTexture",
      "Clear FullScreenEffect_PASS2", "Off FullScreenEffect_PASS2"}},
    {"Final", [](auto& mapper) { mapper.Final("SceneTexture"); },
     Pass("FullScreenEffect", nullptr, "final.mat DefaultPreset BloomTexture=HiPassTexture")},
    {"FXAA", [](auto& mapper) { mapper.FXAA("Ignored"); },
     Pass("FullScreenEffect", nullptr, "fxaa.mat DefaultPreset FinalTexture=FinalTexture")},
    {"HiPass", [](auto& mapper) { mapper.HiPass(); },
     Pass("FullScreenEffect", "HiPassRTView", "hipass.mat DefaultPreset SceneTexture=SceneTexture")},
    {"LightAccumulation", [](auto& mapper) { mapper.LightAccumulation("SceneTexture", "DepthTexture"); },
     Pass("FullScreenEffect", nullptr, "lightaccumulation.mat DefaultPreset Normal=SceneTexture Depth=DepthTexture")},
    {"Downsample", [](auto& mapper) { mapper.Downsample(); },
     Pass("FullScreenEffect_Downsample", "FinalRTView", "downsampleaaps3.mat DefaultPreset")},
    {"Gamma", [](auto& mapper) { mapper.Gamma("FinalTexture"); },
     Pass("FullScreenEffect", nullptr, "gamma.mat DefaultPreset SceneTexture=FinalTexture")},
    {"ClearQuad",
     [](auto& mapper) { mapper.ClearQuad(); },
     {"On FullScreenEffect", "AddQuad", "Draw clearquad.mat DefaultPreset", "Clear FullScreenEffect",
      "Off FullScreenEffect"}},
    {"GammaOfAnUndeclaredRecord", [](auto& mapper) { mapper.Gamma("LuminanceTexture5"); }, {}},
    {"LightAccumulationWithAnUndeclaredRecord",
     [](auto& mapper) { mapper.LightAccumulation("SceneTexture", "SelfShadowTexture"); }, {}},
};

class EffectSteps : public FullScreenTest, public testing::WithParamInterface<EffectCase> {};

}  // namespace

TEST_P(EffectSteps, DrawTheQuadWithTheirMaterialAndInputsAndLeaveEveryLayerTheySwitchedOnOffAndEmpty)
{
    cTracingRunMapper mapper(renderer);
    GetParam().run(mapper);
    EXPECT_EQ(mapper.steps, GetParam().steps);
    // No layer a step switched on stays on, and no collected item is left.
    EXPECT_TRUE(mapper.on.empty());
    EXPECT_TRUE(mapper.items.empty());
}

// The case name becomes the test name, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Effects, EffectSteps, testing::ValuesIn(kEffectCases),
                         [](const testing::TestParamInfo<EffectCase>& info) { return info.param.name; });

TEST_F(Effects, BloomOnA1280By720WindowSendsWindowTexelSizesInBothPasses)
{
    cTracingRunMapper mapper(renderer);
    queue.Journal().Start(true);
    mapper.Bloom();
    // SceneTexture and BloomTexture are both window-sized, so source and destination are 1/1280 =
    // 0.00078125 and 1/720 in both passes.
    const std::vector<float> window = {1.0f / 1280.0f, 1.0f / 720.0f};
    EXPECT_EQ(TexelSizes(), (std::vector<std::vector<float>>{window, window, window, window}))
        << "source and destination of both passes";
    EXPECT_FLOAT_EQ(window[0], 0.00078125f);
}

TEST_F(Effects, FinalTakesThePresetWithoutDepthOfFieldForThreeOrFourViews)
{
    // The last case goes back to one camera after four, showing that the preset follows the
    // current count.
    const struct {
        int32_t cameras;
        const char* preset;
    } cases[] = {{1, "DefaultPreset"}, {2, "DefaultPreset"}, {3, "NoDOFPreset"}, {4, "NoDOFPreset"}, {1, "DefaultPreset"}};
    for (const auto& c : cases) {
        SetGameCameraCount(*renderer, c.cameras);
        renderer->SetUpSplitScreen({0, 0, 1280, 720});
        cTracingRunMapper mapper(renderer);
        mapper.Final("SceneTexture");
        const Steps draws = mapper.StepsStartingWith("Draw");
        ASSERT_EQ(draws.size(), 1u) << c.cameras << " cameras";
        EXPECT_EQ(draws[0], std::string("Draw final.mat ") + c.preset + " BloomTexture=HiPassTexture")
            << c.cameras << " cameras";
    }
}

TEST_F(Effects, ClearQuadDrawsOverTheWholeTargetAsOneViewAndRestoresTheLayout)
{
    // Layout of a split-screen-layout payload: the view count and four factors.
    struct alignas(16) SplitScreenRecord {
        int32_t views;
        float factor[4];
    };
    SetGameCameraCount(*renderer, 3);
    renderer->SetUpSplitScreen({0, 0, 1280, 720});
    cTracingRunMapper mapper(renderer);
    // Switched on before ClearQuad so the test can see it is still on afterwards.
    mapper.ActivateLayer("Opaque");
    queue.Journal().Start(true);
    mapper.ClearQuad();
    std::vector<SplitScreenRecord> layouts;
    for (const cRIQueueJournal::Entry& entry : queue.Journal().Entries()) {
        if (entry.command == "cRC3DToRI::ExecSetSplitScreenLayout")
            layouts.push_back(entry.PayloadAs<SplitScreenRecord>());
    }
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].views, 1) << "forced to one view for the draw";
    EXPECT_EQ(layouts[1].views, 3) << "then the layout's views again";
    for (const SplitScreenRecord& layout : layouts)
        EXPECT_TRUE(std::equal(layout.factor, layout.factor + 4, renderer->SplitScreenFactors()));
    const std::vector<std::string> commands = Commands();
    // The layout commands come first and last, so the whole draw runs under the one-view layout.
    EXPECT_EQ(commands.front(), "SetSplitScreenLayout");
    EXPECT_EQ(commands.back(), "SetSplitScreenLayout");
    EXPECT_EQ(mapper.on, (std::set<std::string>{"Opaque"})) << "other layers are left on";
}

// The frame sequences with the effect steps' own targets: Bloom's between Distort and Final,
// and no Bloom with three or four views.
TEST_F(Effects, FrameSequencesBindBloomsTargetsBetweenDistortAndFinalUnlessThreeOrFourViews)
{
    // Targets from the scene on: the scene, the two half-size layers, bloom's two, Final's, then
    // the default view for FXAA.
    const Steps withBloom = {"Target SceneRTView",   "Target OffScreenParticleRTView", "Target DistortRTView",
                             "Target BloomRTView",   "Target HiPassRTView",            "Target FinalRTView",
                             "Target DefaultRTView"};
    Steps withoutBloom = withBloom;
    std::erase(withoutBloom, "Target BloomRTView");
    std::erase(withoutBloom, "Target HiPassRTView");
    // From the scene targets on: shadow targets come first.
    auto sceneTargets = [](const cTracingRunMapper& mapper) {
        Steps targets = mapper.StepsStartingWith("Target");
        // Drops everything before the scene target, which is where the shadow targets are.
        targets.erase(targets.begin(), std::find(targets.begin(), targets.end(), "Target SceneRTView"));
        return targets;
    };
    {
        cTracingRunMapper mapper(renderer);
        RunSingleViewSequence(*renderer, mapper);
        EXPECT_EQ(sceneTargets(mapper), withBloom) << "one view";
    }
    // Two views keep bloom; three and four lose its two targets.
    const struct {
        int32_t cameras;
        const Steps& targets;
    } cases[] = {{2, withBloom}, {3, withoutBloom}, {4, withoutBloom}};
    for (const auto& c : cases) {
        SetGameCameraCount(*renderer, c.cameras);
        renderer->SetUpSplitScreen({0, 0, 1280, 720});
        cTracingRunMapper mapper(renderer);
        RunSplitScreenSequence(*renderer, mapper);
        EXPECT_EQ(sceneTargets(mapper), c.targets) << c.cameras << " cameras";
    }
    // Back to one game camera for whatever runs on this renderer next.
    SetGameCameraCount(*renderer, 1);
}
