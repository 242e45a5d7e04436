/*
 * Drives a c3DRendererImplCPP through the RendererTest fixture. The fixture provides a renderer
 * that has already run Init, a journal of the render command queue, a window, and helpers such as
 * CountOf and Commands. The tests cover the declared resource table, the making of textures and
 * render targets on first use, the split-screen layouts, per-context allocation and what each
 * pass's mapper queues. Most tests start the journal just before the call under test and then
 * compare command names or counts, so earlier setup does not show. Tests that change the layout
 * mode set it back to 0 before they end.
 */
#include "engine/render/commands/handle_cell.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/presets/material_preset.h"
#include "engine/scene/renderer/renderer_fullscreen_pass.h"
#include "engine/scene/renderer/renderer_mappers.h"
#include "engine/scene/renderer/renderer_test_support.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_viewport.h"
#include "engine/scene/texture/three_d_texture.h"

#include <algorithm>

namespace {

using Renderer = RendererTest;

// The name that stands for no target; it is never looked up.
const cString kNullResource("null");

}  // namespace

TEST_F(Renderer, InitialiseDeclaresTheBuiltInResourcesAndEndsInTheRunPass)
{
    // The fixture's renderer has already run Init, so this checks the state Init leaves.
    EXPECT_EQ(renderer->Phase(), kRendererPhaseRun);
    EXPECT_TRUE(renderer->Mapper()->IsA(c3DRendererFunctionMapperRun::Class()));
    ASSERT_EQ(renderer->LayerFiles().size(), 1u);
    EXPECT_STREQ(renderer->LayerFiles()[0].CStr(), "default.layer");
    EXPECT_EQ(renderer->ViewCount(), 0);
    // Twenty-four built-in records; the cases below check a sample of them.
    EXPECT_EQ(renderer->Resources().Count(), 24);
    struct Case {
        const char* name;
        int32_t kind;
        const char* source;
        int32_t width, height, widthDivisor, format;
        uint32_t flags;
    };
    // DistortRTView's 2 by 2 with divisor 2 are the screen-relative numbers that the window test
    // below replaces. ESMTexture and the shadow records keep fixed sizes.
    const Case cases[] = {
        {"SceneTexture", kRendererResourceTexture, "null", 1, 1, 1, 1, 0x8023},
        {"DepthTexture", kRendererResourceTexture, "null", 1, 1, 1, 33, 0x8043},
        {"SceneDSView", kRendererResourceDepthStencilView, "DepthTexture", 1, 1, 1, 23, 0x8043},
        {"DistortRTView", kRendererResourceRenderTargetView, "DistortTexture", 2, 2, 2, 1, 0x8023},
        {"ESMTexture", kRendererResourceTexture, "null", 1600, 1600, 1, 32, 0x23},
        {"DynamicShadowDSView", kRendererResourceDepthStencilView, "DynamicShadowTexture", 1280, 1280, 1, 23, 0x43},
        {"StaticShadowTexture", kRendererResourceTexture, "null", 1600, 1600, 1, 33, 0x43},
    };
    for (const Case& c : cases) {
        const c3DRendererResourceDecl* record = renderer->FindResource(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->kind, c.kind) << c.name;
        EXPECT_STREQ(record->baseName.CStr(), c.source) << c.name;
        EXPECT_EQ(record->width, c.width) << c.name;
        EXPECT_EQ(record->height, c.height) << c.name;
        EXPECT_EQ(record->widthDivisor, c.widthDivisor) << c.name;
        EXPECT_EQ(record->format, c.format) << c.name;
        EXPECT_EQ(record->flags, c.flags) << c.name;
        EXPECT_EQ(record->object, nullptr) << c.name << ": nothing is made before an allocation pass";
    }
}

TEST_F(Renderer, DeclarationsReplaceByNameAndColourViewsWriteTheirIndexIntoTheirTexture)
{
    // Declarations reach the table only through the declare mapper, so the pass is switched first.
    renderer->SetPhase(kRendererPhaseDeclare);
    c3DRendererFunctionMapperInterface& mapper = *renderer->Mapper();
    mapper.DeclareTexture("Extra", 64, 64, 1, 1, 0);
    // The second declaration of a name replaces the first: the count rises by one only, and width,
    // mip count and flags are the second declaration's.
    mapper.DeclareTexture("Extra", 128, 32, 2, 1, 0x20);
    EXPECT_EQ(renderer->Resources().Count(), 25);
    const c3DRendererResourceDecl* texture = renderer->FindResource("Extra");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 128);
    EXPECT_EQ(texture->mipCount, 2);
    EXPECT_EQ(texture->flags, 0x23u) << "bits 0 and 1 are always set";
    EXPECT_EQ(renderer->FindResource("extra"), nullptr) << "names compare by bytes";

    // A colour view writes its index, 3, into the record of its source texture; the depth view's 5
    // does not reach that record.
    mapper.DeclareColourView("ExtraRTView", "Extra", 128, 32, 1, 0x20, 3);
    mapper.DeclareDepthView("ExtraDSView", "Extra", 128, 32, 23, 0x40, 5);
    EXPECT_EQ(renderer->FindResource("ExtraRTView")->index, 3);
    EXPECT_EQ(renderer->FindResource("Extra")->index, 3) << "a depth view leaves its texture alone";

    // A bare interface mapper on the same renderer shows the do-nothing defaults.
    c3DRendererFunctionMapperInterface empty(renderer);
    empty.DeclareTexture("Ignored", 1, 1, 1, 1, 0);
    EXPECT_EQ(renderer->FindResource("Ignored"), nullptr) << "the interface mapper does nothing";
}

TEST_F(Renderer, ScreenRelativeRecordsTakeTheMainWindowSizeOverTheirDivisors)
{
    // Without an engine, neither textures nor render targets are made and the records keep null
    // objects.
    c3DEngine engine;   // makes the views' render targets
    // Odd sizes show the rounding up: CeilDivide(1281, 2) = 641 and CeilDivide(721, 2) = 361.
    SetMainWindow(1281, 721);
    c3DRendererResourceDecl* view = renderer->AllocatedResource("DistortRTView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width, 641);
    EXPECT_EQ(view->height, 361);
    ASSERT_NE(view->object, nullptr);
    ASSERT_TRUE(view->object->IsA(c3DRenderTarget::Class()));
    // Asking for the view made its source texture first, sized from the same window. The target's
    // texture cell is that texture's render cell.
    c3DRendererResourceDecl* texture = renderer->FindResource("DistortTexture");
    ASSERT_NE(texture->object, nullptr) << "the view's texture is made first";
    const c3DTextureDesc& desc = static_cast<c3DTexture*>(texture->object)->Desc();
    EXPECT_EQ(desc.width, 641);
    EXPECT_EQ(desc.height, 361);
    EXPECT_EQ(static_cast<c3DRenderTarget*>(view->object)->Desc().textureCell,
              static_cast<c3DTexture*>(texture->object)->RenderCell());
    EXPECT_EQ(renderer->Names().Find("DistortTexture"), texture->object);

    // ESMTexture is not screen-relative, so the window leaves its 1600 alone.
    c3DRendererResourceDecl* shadow = renderer->AllocatedResource("ESMTexture");
    EXPECT_EQ(shadow->width, 1600) << "fixed sizes stay";
    EXPECT_EQ(renderer->AllocatedResource(kNullResource), nullptr);
    EXPECT_EQ(renderer->AllocatedResource("Unknown"), nullptr);

    // Back in the declare pass, Loop names itself as its source and OnAView names a view. Neither
    // has a texture source, and neither recurses.
    renderer->SetPhase(kRendererPhaseDeclare);
    renderer->Mapper()->DeclareColourView("Loop", "Loop", 8, 8, 1, 0x20, 0);
    renderer->Mapper()->DeclareColourView("OnAView", "DistortRTView", 8, 8, 1, 0x20, 0);
    for (const char* name : {"Loop", "OnAView"}) {
        c3DRendererResourceDecl* target = renderer->AllocatedResource(name);
        ASSERT_NE(target, nullptr) << name;
        ASSERT_NE(target->object, nullptr) << name;
        EXPECT_EQ(static_cast<c3DRenderTarget*>(target->object)->Desc().textureCell, nullptr)
            << name << ": a view whose source is no texture draws into no texture";
    }
}

// A texture record's object is the engine's texture of its name: made by the engine when there
// is none, else the existing one updated from the record. The record holds the only reference
// it takes.
TEST_F(Renderer, TextureRecordsAreTheEnginesTexturesOfTheirNames)
{
    // A 4 by 4 texture of the same name, made before any allocation.
    c3DEngine engine;
    c3DTextureDesc small;
    small.name = "ESMTexture";
    small.width = 4;
    small.height = 4;
    c3DTexture* existing = engine.CreateTexture(small);
    ASSERT_NE(existing, nullptr);

    // DistortTexture has no engine texture yet, so the engine makes one.
    c3DRendererResourceDecl* made = renderer->AllocatedResource("DistortTexture");
    ASSERT_NE(made->object, nullptr);
    EXPECT_EQ(made->object, engine.GetTexture(cString("DistortTexture"))) << "registered with the engine";
    EXPECT_TRUE(made->object->HasFlags(kObjectInitialised));
    // AllocatedResource drops MakeTexture's reference once SetObject has taken the record's.
    EXPECT_EQ(made->object->RefCount(), 1) << "the record's";

    // ESMTexture is reloaded in place at the record's 1600 by 1600, and the record adds its
    // reference to the test's.
    c3DRendererResourceDecl* updated = renderer->AllocatedResource("ESMTexture");
    EXPECT_EQ(updated->object, existing) << "no second texture of the name";
    EXPECT_EQ(existing->Desc().width, 1600) << "updated from the record";
    EXPECT_EQ(existing->RefCount(), 2) << "ours and the record's";
    // Drops the test's reference; the record keeps its own.
    existing->Release();
}

TEST_F(Renderer, WithoutAMainWindowScreenRelativeRecordsKeepTheirDeclaredNumbers)
{
    // With no engine and no main window, the record comes back with its declared 2 by 2.
    c3DRendererResourceDecl* view = renderer->AllocatedResource("DistortTexture");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width, 2);
    EXPECT_EQ(view->height, 2);
}

TEST_F(Renderer, TheQuadTriangleCoversTheScreenWithTextureCoordinatesFromZeroToOne)
{
    // Each vertex's texture coordinates follow its position: x -1 gives u 0 and x 1 gives u 1. y
    // is flipped, so y 1 gives v 0. Every vertex sits at depth 0.1.
    for (const auto& vertex : kFullScreenQuadVertices) {
        EXPECT_FLOAT_EQ(vertex[3], (vertex[0] + 1.0f) / 2.0f);
        EXPECT_FLOAT_EQ(vertex[4], (1.0f - vertex[1]) / 2.0f);
        EXPECT_FLOAT_EQ(vertex[2], 0.1f);
    }
    // The texture bias maps the screen's top-left corner (-1, 1) to (0, 0) and its bottom-right
    // corner (1, -1) to (1, 1).
    const float* bias = renderer->TextureBias();
    const float corners[2][4] = {{-1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 0.0f, 1.0f}};
    const float expected[2][2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    // Row 0 of the bias applied to (-1, 1, 0, 1) is 0.5 * -1 + 0.5 * 1 = 0, and row 1 is -0.5 * 1
    // + 0.5 = 0. Applied to (1, -1, 0, 1), the rows give 1 and 1.
    for (int corner = 0; corner < 2; ++corner) {
        for (int row = 0; row < 2; ++row) {
            float value = 0.0f;
            for (int column = 0; column < 4; ++column)
                value += bias[row * 4 + column] * corners[corner][column];
            EXPECT_FLOAT_EQ(value, expected[corner][row]) << "corner " << corner << " row " << row;
        }
    }
}

TEST_F(Renderer, TheRendererCopiesItsSwitchesIntoItsImplementation)
{
    // A server made here becomes the instance and owns a fresh implementation, separate from the
    // fixture's renderer.
    c3DRenderer server;
    c3DRendererImplCPP* implementation = server.Implementation();
    ASSERT_NE(implementation, nullptr);
    EXPECT_EQ(c3DRenderer::Instance(), &server);
    // The defaults: every switch on except border blur, scale 1 and inertia 0.1.
    EXPECT_TRUE(server.GetRenderShadow() && server.GetSelfShadow() && server.GetEnableDepthRender());
    EXPECT_FALSE(server.GetBorderBlurShadow());
    EXPECT_FLOAT_EQ(server.AdaptationScale, 1.0f);
    EXPECT_FLOAT_EQ(server.AdaptationInertia, 0.1f);
    // The setters write through Store, so the implementation's copies follow them.
    server.SetEnableDepthRender(false);
    server.SetBorderBlurShadow(true);
    EXPECT_FALSE(implementation->Switch(kEnableDepthRender));
    EXPECT_TRUE(implementation->Switch(kBorderBlurShadow));
    // The property declaration registers AdaptationInertia on the class.
    EXPECT_TRUE(server.Class()->Properties().FindProperty("AdaptationInertia") != nullptr);
}

TEST_F(Renderer, WindowsDrawTheirScenesThroughTheRenderersImplementation)
{
    c3DRenderer server;
    // The server's constructor does not run Init, so the test runs it.
    server.Implementation()->Init();
    auto* context = new c3DContext;
    context->AddRef();
    cObject scene;
    // The window draws through DrawWindowScene, which the server's constructor installed, at the
    // window's 320 by 200.
    window.SetContext(context);
    window.SetScene(&scene);
    window.SetView(&scene);
    window.Width = 320;
    window.Height = 200;
    // The journal starts just before the window draws, so both the new context's allocation and
    // the frame are counted.
    queue.Journal().Start();
    window.Render();
    EXPECT_EQ(CountOf("Clear"), 4)
        << "the dynamic shadow target (white: no 3D scene), the scene, off-screen particle and distortion targets; "
           "no black window clear";
    EXPECT_EQ(CountOf("LayerSystemSwitchOn"), 1);
    // The window is unhooked before the test's context reference is dropped.
    window.SetScene(nullptr);
    window.SetContext(nullptr);
    context->Release();
}

TEST_F(Renderer, TheLayoutModeReachesThePresetsAndAsksForANewLayout)
{
    c3DRendererRect rect{0, 0, 1280, 720};
    // Init left the view count at 0; the default mode 0 then gives one view.
    renderer->SetUpSplitScreen(rect);
    EXPECT_EQ(renderer->ViewCount(), 1);
    // Passes 3 to the presets' layout and zeroes the view count, so the next Render rebuilds.
    renderer->SetLayoutMode(3);
    EXPECT_EQ(SplitScreenLayout(), 3);
    EXPECT_EQ(renderer->ViewCount(), 0);
    renderer->SetLayoutMode(0);
}

TEST_F(Renderer, SplitScreenLayoutsOnA1280By720Viewport)
{
    struct Rect {
        int32_t x, y, width, height;
    };
    struct Case {
        int32_t mode;
        int32_t views;
        float sizeX, sizeY;
        Rect main[4];
        Rect half[4];
        Rect tile[4];
    };
    // Mode 3's second view, for example, gets main x 0, y = 720 * 4 / 8 = 360 at 640 by 360; half
    // y = 720 * 4 / 16 = 180 at 320 by 180; and the table's shadow tile at (0, 640). Mode 0's half
    // viewport equals its main one.
    const Case cases[] = {
        {0, 1, 1.0f, 1.0f, {{0, 0, 1280, 720}}, {{0, 0, 1280, 720}}, {{0, 0, 1280, 1280}}},
        {1, 2, 0.5f, 1.0f, {{0, 0, 640, 720}, {640, 0, 640, 720}}, {{0, 0, 320, 360}, {320, 0, 320, 360}},
         {{0, 0, 640, 1280}, {640, 0, 640, 1280}}},
        {2, 2, 1.0f, 0.5f, {{0, 0, 1280, 360}, {0, 360, 1280, 360}}, {{0, 0, 640, 180}, {0, 180, 640, 180}},
         {{0, 0, 1280, 640}, {0, 640, 1280, 640}}},
        {3, 3, 0.5f, 0.5f, {{320, 0, 640, 360}, {0, 360, 640, 360}, {640, 360, 640, 360}},
         {{160, 0, 320, 180}, {0, 180, 320, 180}, {320, 180, 320, 180}},
         {{320, 0, 640, 640}, {0, 640, 640, 640}, {640, 640, 640, 640}}},
        {4, 4, 0.5f, 0.5f, {{0, 0, 640, 360}, {640, 0, 640, 360}, {0, 360, 640, 360}, {640, 360, 640, 360}},
         {{0, 0, 320, 180}, {320, 0, 320, 180}, {0, 180, 320, 180}, {320, 180, 320, 180}},
         {{0, 0, 640, 640}, {640, 0, 640, 640}, {0, 640, 640, 640}, {640, 640, 640, 640}}},
    };
    auto expectRect = [](const c3DViewport* viewport, const Rect& rect, const std::string& what) {
        ASSERT_NE(viewport, nullptr) << what;
        EXPECT_EQ(viewport->X, rect.x) << what;
        EXPECT_EQ(viewport->Y, rect.y) << what;
        EXPECT_EQ(viewport->Width, rect.width) << what;
        EXPECT_EQ(viewport->Height, rect.height) << what;
    };
    for (const Case& c : cases) {
        // Setting the mode zeroes the view count; SetUpSplitScreen then builds all three kinds of
        // viewport.
        renderer->SetLayoutMode(c.mode);
        queue.Journal().Start(true);
        renderer->SetUpSplitScreen({0, 0, 1280, 720});
        queue.Journal().Stop();
        const std::string mode = "mode " + std::to_string(c.mode);
        EXPECT_EQ(renderer->ViewCount(), c.views) << mode;
        const float* factors = renderer->SplitScreenFactors();
        EXPECT_EQ(factors[0], 0.0f) << mode;
        EXPECT_EQ(factors[1], 0.0f) << mode;
        EXPECT_EQ(factors[2], c.sizeX) << mode;
        EXPECT_EQ(factors[3], c.sizeY) << mode;
        for (int32_t view = 0; view < 4; ++view) {
            const std::string what = mode + " view " + std::to_string(view);
            // Slots past the view count were released by ClearViewports, even right after a layout
            // with more views.
            if (view >= c.views) {
                EXPECT_EQ(renderer->MainViewport(view), nullptr) << what;
                continue;
            }
            expectRect(renderer->MainViewport(view), c.main[view], what + " main");
            expectRect(renderer->HalfViewport(view), c.half[view], what + " half");
            expectRect(renderer->ShadowTile(view), c.tile[view], what + " shadow tile");
        }
        // Each setup queues exactly one layout command.
        EXPECT_EQ(CountOf("SetSplitScreenLayout"), 1) << mode;
    }
    renderer->SetLayoutMode(0);
}

TEST_F(Renderer, RunLayerActivationHonoursDepthRenderingAndAllocationMakesLayersSwitchedOff)
{
    // With depth rendering off, activating ShadowDepth and then Opaque queues only one command
    // between them.
    renderer->SetSwitch(kEnableDepthRender, false);
    queue.Journal().Start();
    renderer->Mapper()->ActivateLayer("ShadowDepth");
    renderer->Mapper()->ActivateLayer("Opaque");
    EXPECT_EQ(Commands(), std::vector<std::string>{"EnableLayerDistance"});

    // With depth rendering on, ShadowDepth alone queues that same command.
    renderer->SetSwitch(kEnableDepthRender, true);
    queue.Journal().Start();
    renderer->Mapper()->ActivateLayer("ShadowDepth");
    EXPECT_EQ(Commands(), std::vector<std::string>{"EnableLayerDistance"});

    // The allocate mapper makes the activated layer switched off and ignores drawing and clears.
    renderer->SetPhase(kRendererPhaseAllocate);
    queue.Journal().Start();
    renderer->Mapper()->ActivateLayer("Opaque");
    renderer->Mapper()->DrawLayers(1, nullptr, 0);
    renderer->Mapper()->Clear(7, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(Commands(), std::vector<std::string>{"ResetLayerBounds"}) << "made, switched off; nothing drawn";
}

TEST_F(Renderer, InvalidatingTheStaticShadowMovesTheStoredSunAway)
{
    // The run mapper that Init left in place, fresh from its SetPhase.
    auto* run = static_cast<c3DRendererFunctionMapperRun*>(renderer->Mapper());
    EXPECT_EQ(run->SunPosition()[0], c3DRendererFunctionMapperRun::kNoSunPosition);
    // Before invalidation only x is checked against the marker; afterwards all three coordinates
    // hold its negation.
    run->InvalidateStaticShadow();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run->SunPosition()[i], -c3DRendererFunctionMapperRun::kNoSunPosition);
}

TEST_F(Renderer, TheSingleViewSequenceBindsItsTargetsInOrder)
{
    // The recording mapper stores each step it receives as text, along with its string arguments.
    cRecordingMapper mapper(renderer);
    RunSingleViewSequence(*renderer, mapper);
    // Five bindings in order: scene colour and depth, then particles, distortion and final with no
    // depth, then the default targets.
    EXPECT_EQ(mapper.StepsStartingWith("SetRenderTargets"),
              (std::vector<std::string>{"SetRenderTargets SceneRTView SceneDSView",
                                        "SetRenderTargets OffScreenParticleRTView null",
                                        "SetRenderTargets DistortRTView null", "SetRenderTargets FinalRTView null",
                                        "SetRenderTargets DefaultRTView DefaultDSView"}));
    EXPECT_EQ(mapper.StepsStartingWith("Bloom").size(), 1u);
    // The first eight activations, Opaque through Distort, come before Terrain, the first layer
    // drawn.
    const std::vector<std::string> activations = mapper.StepsStartingWith("ActivateLayer");
    ASSERT_GE(activations.size(), 8u);
    EXPECT_EQ(activations[0], "ActivateLayer Opaque") << "collection switches the scene layers on first";
    EXPECT_EQ(activations[7], "ActivateLayer Distort");
    EXPECT_EQ(activations[8], "ActivateLayer Terrain") << "then draws Terrain first";
}

TEST_F(Renderer, ThreeOrFourViewsSkipBloom)
{
    const struct {
        int32_t cameras;
        int32_t views;
        size_t blooms;
    } cases[] = {{2, 2, 1}, {3, 3, 0}, {4, 4, 0}};
    for (const auto& c : cases) {
        // Each camera count sets a layout mode whose view count matches it.
        SetGameCameraCount(*renderer, c.cameras);
        renderer->SetUpSplitScreen({0, 0, 1280, 720});
        EXPECT_EQ(renderer->ViewCount(), c.views);
        cRecordingMapper mapper(renderer);
        RunSplitScreenSequence(*renderer, mapper);
        // Bloom runs for two views and is skipped for three or four, while the five target
        // bindings stay.
        EXPECT_EQ(mapper.StepsStartingWith("Bloom").size(), c.blooms) << c.cameras << " cameras";
        EXPECT_EQ(mapper.StepsStartingWith("SetRenderTargets").size(), 5u) << c.cameras << " cameras";
    }
    // Going back to one camera gives mode 0 again.
    SetGameCameraCount(*renderer, 1);
    EXPECT_EQ(renderer->LayoutMode(), 0);
}

TEST_F(Renderer, EachContextIsAllocatedOnceAndANewContextAgainEvenWithAKnownLayerSet)
{
    auto* first = new c3DContext;
    first->AddRef();
    first->LayerFile = "default.layer";
    auto* second = new c3DContext;
    second->AddRef();
    second->LayerFile = "default.layer";
    const c3DRendererRect rect{0, 0, 1280, 720};
    struct Step {
        c3DContext* context;
        int32_t allocations;   // layers made switched off
        const char* why;
    };
    // Each allocation makes sixteen layers switched off, so the count shows whether one ran.
    // Allocation is tracked per context, so the second context allocates again despite sharing the
    // layer set.
    const Step steps[] = {
        {first, 16, "a new context"},
        {first, 0, "the same context again"},
        {second, 16, "another context with a known layer set"},
        {nullptr, 0, "no context draws nothing"},
    };
    for (const Step& step : steps) {
        queue.Journal().Start();
        renderer->Render(nullptr, nullptr, nullptr, nullptr, nullptr, step.context, rect);
        EXPECT_EQ(CountOf("ResetLayerBounds"), step.allocations) << step.why;
        EXPECT_EQ(renderer->Phase(), kRendererPhaseRun) << step.why;
    }
    EXPECT_EQ(renderer->LayerFiles().size(), 1u);
    // Changing the first context's layer set to one not yet seen forces allocation for an already
    // allocated context and adds the set to the list.
    first->LayerFile = "garage.layer";
    queue.Journal().Start();
    renderer->Render(nullptr, nullptr, nullptr, nullptr, nullptr, first, rect);
    EXPECT_EQ(CountOf("ResetLayerBounds"), 16) << "a new layer set";
    EXPECT_EQ(renderer->LayerFiles().size(), 2u);
    first->Release();
    second->Release();
}

TEST_F(Renderer, ContextsDestroyedSinceLeaveTheAllocatedListAtTheNextAllocation)
{
    const c3DRendererRect rect{0, 0, 1280, 720};
    // Each Render prunes the previous context, now dead, and adds the new one. After three rounds
    // only the third context's dead entry remains.
    for (int32_t i = 0; i < 3; ++i) {
        auto* context = new c3DContext;
        context->AddRef();
        renderer->Render(nullptr, nullptr, nullptr, nullptr, nullptr, context, rect);
        context->Release();
    }
    EXPECT_EQ(renderer->AllocatedContexts().Count(), 1) << "only the last one's entry, now dead, is left";
}

TEST_F(Renderer, TheAllocationPassIsSingleViewAlsoForSplitScreenContexts)
{
    auto* context = new c3DContext;
    context->AddRef();
    // Mode 3 with a view count of zero: this Render allocates the new context single-view, then
    // builds the three-view layout.
    renderer->SetLayoutMode(3);
    queue.Journal().Start();
    renderer->Render(nullptr, nullptr, nullptr, nullptr, nullptr, context, {0, 0, 1280, 720});
    EXPECT_EQ(renderer->ViewCount(), 3);
    EXPECT_EQ(CountOf("SetViewports"), 4) << "main views, two half-size passes, the whole viewport: run pass only";
    EXPECT_EQ(CountOf("SetSplitScreenLayout"), 1);
    queue.Journal().Start();
    // The view count is now 3, so the second Render keeps the layout.
    renderer->Render(nullptr, nullptr, nullptr, nullptr, nullptr, context, {0, 0, 1280, 720});
    EXPECT_EQ(CountOf("SetSplitScreenLayout"), 0) << "the layout is kept until the camera count changes";
    renderer->SetLayoutMode(0);
    context->Release();
}

TEST_F(Renderer, PrepareRecordsTheLayerSetAndQueuesAnEmptyScene)
{
    queue.Journal().Start();
    renderer->Prepare(nullptr, nullptr, nullptr, "menu.layer", {0, 0, 640, 480});
    const std::vector<std::string> commands = Commands();
    const std::vector<std::string> scene = {"BeginScene", "EndScene"};
    // std::search requires BeginScene to be followed directly by EndScene.
    EXPECT_NE(std::search(commands.begin(), commands.end(), scene.begin(), scene.end()), commands.end());
    EXPECT_EQ(CountOf("ResetLayerBounds"), 0) << "no frame sequence runs";
    EXPECT_EQ(renderer->LayerFiles().back(), cString("menu.layer"));
    EXPECT_EQ(renderer->Phase(), kRendererPhaseRun);
}

TEST_F(Renderer, RunTargetsAreMadeOnFirstUseAndNullObjectsQueueNothing)
{
    c3DEngine engine;   // makes the views' render targets
    queue.Journal().Start();
    c3DRendererFunctionMapperInterface& run = *renderer->Mapper();
    // The first call makes both views' render targets, and with them their source textures. The
    // second call finds the objects made and only binds them.
    run.SetRenderTargets("SceneRTView", kNullResource, kNullResource, kNullResource, "SceneDSView");
    run.SetRenderTargets("SceneRTView", kNullResource, kNullResource, kNullResource, "SceneDSView");
    EXPECT_EQ(CountOf("CreateRenderTarget"), 2) << "each view once";
    EXPECT_EQ(CountOf("SetRenderTargets"), 2);
    EXPECT_NE(renderer->FindResource("SceneTexture")->object, nullptr);
    EXPECT_NE(renderer->FindResource("DepthTexture")->object, nullptr);

    queue.Journal().Start();
    // With a null camera, viewport or scene, these steps queue nothing.
    run.DrawLayers(1, nullptr, 0);
    run.SetViewport(nullptr);
    run.RenderScene(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(Commands().empty());
    run.PassHint(16, 112);   // a no-op command: the queue runs it as a batch end
    run.Clear(7, 0, 0, 0, 0, 1, 0);
    run.ActivateLayerWithDistance("Opaque", 100.0f);
    run.DeactivateLayer("Opaque");
    run.ClearLayer("Opaque");
    EXPECT_EQ(Commands(), (std::vector<std::string>{"EndOfBatch", "Clear", "SetLayerMaxDistance", "ResetLayerBounds",
                                                     "ClearLayer"}));
}

// The run pass draws the layers through the render twin of the camera it is given.
TEST_F(Renderer, DrawingLayersThroughACameraNamesTheCamerasTwin)
{
    // Laid out to read the render-layers command's payload: the draw mode, the camera's render
    // cell and an unused word.
    struct alignas(16) RenderLayersRecord {
        int32_t mode;
        cRIHandleCell* camera;
        uint32_t ignored;
    };
    auto* camera = new c3DCamera();
    camera->AddRef();
    camera->SetupProperties(0);
    ASSERT_NE(camera->RenderCell(), nullptr);
    // RendererCameraCell gives the camera's own render cell.
    EXPECT_EQ(RendererCameraCell(camera), camera->RenderCell());

    queue.Journal().Start(true);
    // Drawing with sort mode 2 through the camera queues exactly one command.
    renderer->Mapper()->DrawLayers(2, camera, 0);
    const std::vector<cRIQueueJournal::Entry> entries = queue.Journal().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].command, "cRC3DToRI::ExecRenderLayers");
    const auto record = entries[0].PayloadAs<RenderLayersRecord>();
    EXPECT_EQ(record.mode, 2);
    EXPECT_EQ(record.camera, camera->RenderCell());
    // The batch is ended and the queue drained before the twin is looked up through the recorded
    // cell.
    queue.EnqueueEndOfBatch();
    queue.Drain();
    EXPECT_NE(TwinOf<cRICamera>(record.camera), nullptr) << "the cell holds the camera's twin";
    camera->Release();
}
