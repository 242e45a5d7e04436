/*
 * Declares the renderer's built-in textures and render views from a table, and builds the frame
 * for one view or for split screen as a series of calls on a mapper. Both sequences switch the
 * layer system on, bind the context, clear the layers, render shadows and collect the scene into
 * the scene layers. They then draw those layers into the scene targets, draw particles and
 * distortion at half size, run bloom, and finish with Final and FXAA into the context's default
 * views. The split-screen sequence also queues per-view viewports and cameras directly, returns to
 * the full viewport before the effects and skips bloom for three or four views.
 */
#include "engine/scene/renderer/renderer_frame_sequence.h"

#include "engine/render/commands/render_target_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/renderer/renderer_interface.h"
#include "engine/scene/renderer/renderer_mappers.h"
#include "engine/scene/scene/three_d_viewport.h"

#include <cstdint>

namespace {

constexpr uint32_t kWindow = kRendererResourceScreenRelative;
constexpr uint32_t kColour = kRendererResourceColourTarget;
constexpr uint32_t kDepth = kRendererResourceDepthTarget;
// Format numbers passed to the declare calls as they stand.
constexpr int32_t kA8R8G8B8 = 1;
constexpr int32_t kD24S8 = 23;
constexpr int32_t kL16 = 32;
constexpr int32_t kReadableDepth = 33;

// Which declare call a table row makes.
enum eDeclaration { Texture, ColourView, DepthView };

struct cBuiltInResource {
    eDeclaration declaration;
    const char* name;
    // The texture a view is made over; null on texture rows.
    const char* texture;
    int32_t width;    // a divisor of the main window's size with kWindow
    int32_t height;
    int32_t format;
    uint32_t flags;
};

// Each view row comes after the texture row it names. With kWindow, a 2 halves the window, so on
// 1280 x 720 the distort and particle targets are 640 x 360. The shadow rows lack kWindow, so the
// divisor rule does not cover their 1280 and 1600.
constexpr cBuiltInResource kBuiltInResources[] = {
    {Texture, "SceneTexture", nullptr, 1, 1, kA8R8G8B8, kWindow | kColour},
    {Texture, "DepthTexture", nullptr, 1, 1, kReadableDepth, kWindow | kDepth},
    {ColourView, "SceneRTView", "SceneTexture", 1, 1, kA8R8G8B8, kWindow | kColour},
    {DepthView, "SceneDSView", "DepthTexture", 1, 1, kD24S8, kWindow | kDepth},
    {Texture, "DistortTexture", nullptr, 2, 2, kA8R8G8B8, kWindow | kColour},
    {ColourView, "DistortRTView", "DistortTexture", 2, 2, kA8R8G8B8, kWindow | kColour},
    {Texture, "HiPassTexture", nullptr, 1, 1, kA8R8G8B8, kWindow | kColour},
    {ColourView, "HiPassRTView", "HiPassTexture", 1, 1, kA8R8G8B8, kWindow | kColour},
    {Texture, "BloomTexture", nullptr, 1, 1, kA8R8G8B8, kWindow | kColour},
    {ColourView, "BloomRTView", "BloomTexture", 1, 1, kA8R8G8B8, kWindow | kColour},
    {Texture, "FinalTexture", nullptr, 1, 1, kA8R8G8B8, kWindow | kColour},
    {ColourView, "FinalRTView", "FinalTexture", 1, 1, kA8R8G8B8, kWindow | kColour},
    {Texture, "OffScreenParticleTexture", nullptr, 2, 2, kA8R8G8B8, kWindow | kColour},
    {ColourView, "OffScreenParticleRTView", "OffScreenParticleTexture", 2, 2, kA8R8G8B8, kWindow | kColour},
    {Texture, "ESMTexture", nullptr, 1600, 1600, kL16, kColour},
    {ColourView, "ESMView", "ESMTexture", 1600, 1600, kL16, kColour},
    {Texture, "DynamicShadowTexture", nullptr, 1280, 1280, kD24S8, kDepth},
    {Texture, "DynamicShadowTextureRGB", nullptr, 1280, 1280, kA8R8G8B8, kColour},
    {ColourView, "DynamicShadowRTView", "DynamicShadowTextureRGB", 1280, 1280, kA8R8G8B8, kColour},
    {DepthView, "DynamicShadowDSView", "DynamicShadowTexture", 1280, 1280, kD24S8, kDepth},
    {Texture, "StaticShadowTexture", nullptr, 1600, 1600, kReadableDepth, kDepth},
    {Texture, "StaticShadowTextureRGB", nullptr, 1600, 1600, kA8R8G8B8, kColour},
    {ColourView, "StaticShadowRTView", "StaticShadowTextureRGB", 1600, 1600, kA8R8G8B8, kColour},
    {DepthView, "StaticShadowDSView", "StaticShadowTexture", 1600, 1600, kD24S8, kDepth},
};

// The layers the scene is collected into, in order.
constexpr const char* kSceneLayers[] = {"Opaque",      "Terrain",           "Background", "TerrainOverlay",
                                        "Decal",       "Transparent",       "OffScreenParticle", "Distort"};

// Name for an unbound target slot.
const cString kNull("null");

void Targets(c3DRendererFunctionMapperInterface& mapper, const char* colour, const char* depth)
{
    // Only the first colour slot is used; a null depth name also becomes the null name.
    mapper.SetRenderTargets(cString(colour), kNull, kNull, kNull, depth != nullptr ? cString(depth) : kNull);
}

void DrawLayer(c3DRendererFunctionMapperInterface& mapper, const char* layer, int32_t sortMode, cObject* camera,
               uint32_t hint0, uint32_t hint1)
{
    mapper.ActivateLayer(cString(layer));
    mapper.PassHint(hint0, hint1);
    mapper.DrawLayers(sortMode, camera, 0);
    // Every layer is off again on return, so the next DrawLayer draws only the layer it switches
    // on.
    mapper.DeactivateAllLayers();
}

// Collects the scene's visible items into the scene layers.
void CollectScene(c3DRendererFunctionMapperInterface& mapper, cObject* scene, cObject* const cameras[4])
{
    // All eight layers are on during RenderScene and are switched off again before any drawing.
    for (const char* layer : kSceneLayers)
        mapper.ActivateLayer(cString(layer));
    mapper.RenderScene(scene, cameras[0], cameras[1], cameras[2], cameras[3]);
    mapper.DeactivateAllLayers();
}

// The scene layers drawn into the bound scene targets.
void DrawSceneLayers(c3DRendererFunctionMapperInterface& mapper, cObject* camera)
{
    // Sort mode 1 for terrain, opaque and background and 2 for the rest; only Opaque gets the hint
    // pair 64, 64.
    DrawLayer(mapper, "Terrain", 1, camera, 16, 112);
    DrawLayer(mapper, "Opaque", 1, camera, 64, 64);
    DrawLayer(mapper, "Background", 1, camera, 16, 112);
    DrawLayer(mapper, "TerrainOverlay", 2, camera, 16, 112);
    DrawLayer(mapper, "Decal", 2, camera, 16, 112);
    // Resolved after the decals and before Transparent, so moving it changes which layers have
    // been drawn when the resolve runs.
    mapper.ResolveTexture(cString("DepthTexture"));
    DrawLayer(mapper, "Transparent", 2, camera, 16, 112);
}

// A half-size pass: the target cleared to the colour, then the layer drawn far to near; with
// `viewports`, the half-size viewports are bound once the layer is on.
void DrawHalfSizeLayer(c3DRendererFunctionMapperInterface& mapper, const char* target, const char* layer,
                       float clear, cObject* camera, const c3DRendererImplCPP* viewports)
{
    Targets(mapper, target, nullptr);
    // Clear flags 1 with the given value in all four colour channels, depth 1.0 and stencil 0; the
    // distort target clears to 0.5 and the particle target to 0.
    mapper.Clear(1, clear, clear, clear, clear, 1.0f, 0);
    // Layers go off after the clear and before this layer goes on. The layer is still on when the
    // function returns, until the next half-size call or effect pass switches it off.
    mapper.DeactivateAllLayers();
    mapper.ActivateLayer(cString(layer));
    if (viewports != nullptr) {
        // Half viewports are taken for all four views, whatever the view count.
        cRIHandleCell* const cells[4] = {
            RendererViewportCell(viewports->HalfViewport(0)), RendererViewportCell(viewports->HalfViewport(1)),
            RendererViewportCell(viewports->HalfViewport(2)), RendererViewportCell(viewports->HalfViewport(3))};
        // With no current queue, no viewport command is queued, but the layer is still drawn.
        if (cRC3DToRI* queue = cRC3DToRI::Current())
            EnqueueSetViewports(*queue, cells);
    }
    mapper.PassHint(16, 112);
    mapper.DrawLayers(2, camera, 0);
}

// Final image, anti-aliased into the context's own buffers, and the layer system off.
void Finish(c3DRendererFunctionMapperInterface& mapper)
{
    // Final writes through FinalTexture's view; FXAA then reads FinalTexture into the default
    // views, after which the layers are cleared and the layer system switched off.
    Targets(mapper, "FinalRTView", nullptr);
    mapper.Final(cString("SceneTexture"));
    Targets(mapper, "DefaultRTView", "DefaultDSView");
    mapper.FXAA(cString("FinalTexture"));
    mapper.ClearAllLayers();
    mapper.LayerSystemOff();
    mapper.PassHint(64, 64);
}

}  // namespace

void DeclareBuiltInResources(c3DRendererFunctionMapperInterface& mapper)
{
    // One declare call per row, in table order.
    for (const cBuiltInResource& r : kBuiltInResources) {
        const cString name(r.name);
        switch (r.declaration) {
        case Texture: mapper.DeclareTexture(name, r.width, r.height, 1, r.format, r.flags); break;
        case ColourView:
            mapper.DeclareColourView(name, cString(r.texture), r.width, r.height, r.format, r.flags, 0);
            break;
        case DepthView:
            mapper.DeclareDepthView(name, cString(r.texture), r.width, r.height, r.format, r.flags, 0);
            break;
        }
    }
}

void RunSingleViewSequence(c3DRendererImplCPP& renderer, c3DRendererFunctionMapperInterface& mapper)
{
    cObject* context = renderer.GetParameter("Context");
    cObject* scene = renderer.GetParameter("Scene");
    cObject* camera = renderer.GetParameter("Camera");
    // Only the first camera slot is filled.
    cObject* const cameras[4] = {camera, nullptr, nullptr, nullptr};

    mapper.LayerSystemOn();
    mapper.SetContext(context);
    mapper.ClearAllLayers();
    mapper.Shadows(scene, camera, nullptr, nullptr, nullptr);
    CollectScene(mapper, scene, cameras);
    Targets(mapper, "SceneRTView", "SceneDSView");
    // Flags 7 with black, depth 1.0 and stencil 0.
    mapper.Clear(7, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    DrawSceneLayers(mapper, camera);
    DrawHalfSizeLayer(mapper, "OffScreenParticleRTView", "OffScreenParticle", 0.0f, camera, nullptr);
    DrawHalfSizeLayer(mapper, "DistortRTView", "Distort", 0.5f, camera, nullptr);
    // With one view, bloom always runs.
    mapper.Bloom();
    Finish(mapper);
}

void RunSplitScreenSequence(c3DRendererImplCPP& renderer, c3DRendererFunctionMapperInterface& mapper)
{
    cObject* context = renderer.GetParameter("Context");
    cObject* scene = renderer.GetParameter("Scene");
    cObject* const cameras[4] = {renderer.GetParameter("Camera"), renderer.GetParameter("Camera1"),
                                 renderer.GetParameter("Camera2"), renderer.GetParameter("Camera3")};
    cRC3DToRI* queue = cRC3DToRI::Current();

    mapper.LayerSystemOn();
    mapper.SetContext(context);
    mapper.ClearAllLayers();
    // Split screen sets the 64, 64 pass hint before shadows; the single-view sequence does not.
    mapper.PassHint(64, 64);
    mapper.Shadows(scene, cameras[0], cameras[1], cameras[2], cameras[3]);
    CollectScene(mapper, scene, cameras);
    Targets(mapper, "SceneRTView", "SceneDSView");
    // Viewports and cameras of all four views go straight onto the queue, after the scene targets
    // are bound and before the clear.
    if (queue != nullptr) {
        cRIHandleCell* viewports[4] = {};
        cRIHandleCell* cameraCells[4] = {};
        for (int32_t i = 0; i < 4; ++i) {
            viewports[i] = RendererViewportCell(renderer.MainViewport(i));
            cameraCells[i] = RendererCameraCell(cameras[i]);
        }
        EnqueueSetViewports(*queue, viewports);
        EnqueueSetCameras(*queue, cameraCells);
    }
    mapper.Clear(7, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    DrawSceneLayers(mapper, cameras[0]);
    DrawHalfSizeLayer(mapper, "OffScreenParticleRTView", "OffScreenParticle", 0.0f, cameras[0], &renderer);
    DrawHalfSizeLayer(mapper, "DistortRTView", "Distort", 0.5f, cameras[0], &renderer);
    if (queue != nullptr) {
        // Back to the one full viewport before the effects; the other three slots are null.
        cRIHandleCell* const full[4] = {RendererViewportCell(renderer.GetParameter("Viewport")), nullptr, nullptr,
                                        nullptr};
        EnqueueSetViewports(*queue, full);
    }
    // Three or four views skip bloom, matching Final's NoDOFPreset for those counts.
    if (renderer.ViewCount() < 3)
        mapper.Bloom();
    Finish(mapper);
}
