#pragma once
// The scene renderer: c3DRenderer, the 3DRenderer server, holds its switches and exposure
// adaptation settings and owns its pipeline implementation, c3DRendererImplCPP.
//
// The implementation runs one fixed sequence of steps (renderer_frame_sequence.h) in three
// passes, each with its own function mapper: declare (once, at initialisation: records enter the
// resource table), allocate (once per output context and per new layer set: textures, targets and
// render-side layers are made) and run (every frame: render commands are queued). It keeps the
// resource table (41 buckets by name), the parameter table the steps read ("Scene", "Camera",
// "Camera1" to "Camera3", "Context", "Viewport"), the split-screen state, the full-screen quad
// with the texture bias matrix of full-screen passes, the occlusion query and exposure state of
// the exposure adaptation, and each output context's adapted-luminance targets.
// Game thread only; its one link to the visualization thread is the render command queue, except
// that the exposure adaptation reads the count of the occlusion query's render twin.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/render/draw/split_screen_views.h"
#include "engine/render/platform/ri_image.h"
#include "engine/scene/renderer/renderer_function_mapper.h"
#include "engine/scene/renderer/renderer_luminance.h"
#include "engine/scene/renderer/renderer_resources.h"
#include "engine/scene/renderer/string_wptr_hash_map.h"

#include <cstdint>
#include <vector>

class c3DNode;
class c3DQuery;
class c3DRenderTarget;
class c3DTexture;
class c3DViewport;

inline constexpr int32_t kRendererPhaseDeclare = 0;
inline constexpr int32_t kRendererPhaseAllocate = 1;
inline constexpr int32_t kRendererPhaseRun = 2;

// The switches, in the order the renderer and its implementation keep them.
enum eRendererSwitch : int32_t {
    kRenderShadow,
    kBlurShadow,
    kSelfShadow,
    kBorderBlurShadow,
    kEnableDepthRender,
    kRendererSwitchCount
};

// A pixel rectangle.
struct c3DRendererRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The game's main window at (0, 0), or an empty rectangle when it has none.
c3DRendererRect MainWindowRect();

// A new render target made by the engine, one reference for the caller (null without an
// engine): named `name`, with a colour surface of its own, drawing into `texture` (null: none).
c3DRenderTarget* MakeRendererTarget(const cString& name, const cRIImageDesc& surface, c3DTexture* texture);

class c3DRendererInterface : public cObject {
    BRISOLT_CLASS(c3DRendererInterface, cObject);

public:
    // Run at the start of every allocation pass.
    virtual void OnAllocatePass() {}
    // Draws the scene through up to four cameras into the context, within the rectangle.
    virtual void Render(cObject*, cObject*, cObject*, cObject*, cObject*, cObject*, const c3DRendererRect&) {}
    // Readies a layer set for a scene and camera without drawing.
    virtual void Prepare(cObject*, cObject*, cObject*, const cString&, const c3DRendererRect&) {}
    virtual bool Query() { return false; }
    // Replaces the current mapper with one for the current pass.
    virtual void CreateMapper() {}
};

// The splits of the layout modes (0 one view, 1 side by side, 2 stacked, 3 three, 4 four).
inline constexpr int32_t kRendererLayoutModes = 5;

class c3DRendererImplCPP : public c3DRendererInterface {
    BRISOLT_CLASS(c3DRendererImplCPP, c3DRendererInterface);

public:
    static constexpr int32_t kMaxViews = 4;

    c3DRendererImplCPP();
    ~c3DRendererImplCPP() override;

    // Adds "default.layer", layout mode 0 with no views, declares the built-in resources, ends in
    // the run pass and makes the full-screen quad and the occlusion query (with a 3D engine).
    void Init() override;
    void Render(cObject* scene, cObject* camera0, cObject* camera1, cObject* camera2, cObject* camera3,
                cObject* context, const c3DRendererRect& rect) override;
    void Prepare(cObject* scene, cObject* camera, cObject* ignored, const cString& layerSet,
                 const c3DRendererRect& rect) override;
    void CreateMapper() override;

    // Sets the pass and makes its mapper.
    void SetPhase(int32_t phase);
    int32_t Phase() const { return m_phase; }
    c3DRendererFunctionMapperInterface* Mapper() const { return m_mapper; }

    // ---- Resource table ----
    void DeclareResource(const c3DRendererResourceDecl& declaration) { m_resources.Declare(declaration); }
    c3DRendererResourceDecl* FindResource(const cString& name) { return m_resources.Find(name); }
    const c3DRendererResourceMap& Resources() const { return m_resources; }
    // The record of that name with its object made when it was still null (screen-relative
    // sizes from the main window first); null for an unknown name or "null".
    c3DRendererResourceDecl* AllocatedResource(const cString& name);
    // Names of the allocated textures.
    cStringWPtrHashMap& Names() { return m_names; }

    // ---- Parameters ----
    cObject* GetParameter(const cString& name) const { return m_parameters.Find(name); }
    void SetParameter(const cString& name, cObject* object) { m_parameters.Set(name, object); }

    // ---- Switch copies ----
    bool Switch(eRendererSwitch which) const { return m_switches[which]; }
    void SetSwitch(eRendererSwitch which, bool on) { m_switches[which] = on; }

    // ---- Split screen ----
    // Written by the game when its camera count changes; the next Render rebuilds the layout.
    // Also the layout material presets build their split-screen variations for.
    void SetLayoutMode(int32_t mode);
    int32_t LayoutMode() const { return m_layoutMode; }
    int32_t ViewCount() const { return m_viewCount; }
    const float* SplitScreenFactors() const { return m_factors; }
    c3DViewport* MainViewport(int32_t view) const { return m_viewports[view]; }
    c3DViewport* HalfViewport(int32_t view) const { return m_viewports[kMaxViews + view]; }
    c3DViewport* ShadowTile(int32_t view) const { return m_viewports[2 * kMaxViews + view]; }
    // Builds the viewports, shadow tiles and factors of the layout mode for the rectangle and
    // queues the factors and the layout.
    void SetUpSplitScreen(const c3DRendererRect& rect);

    // The shadow values of each view (matrix, dynamic-to-static multiplier and addend, cascade
    // intervals), written by the shadow step every frame.
    cRIViewShadow* ViewShadows() { return m_viewShadows; }

    const std::vector<cString>& LayerFiles() const { return m_layerFiles; }
    // The live contexts allocated for.
    const cWPtrArray& AllocatedContexts() const { return m_allocatedContexts; }
    const float* TextureBias() const { return m_textureBias; }
    // The node "FullScreenQuad" that full-screen passes draw, and the query that counts bright
    // pixels for the exposure adaptation; null without a 3D engine at initialisation.
    c3DNode* FullScreenQuad() const { return m_quad; }
    c3DQuery* OcclusionQuery() const { return m_query; }
    // The adapted-luminance targets of the output contexts, made by the luminance chain's
    // allocation.
    c3DContextLuminanceTable& ContextLuminance() { return m_contextLuminance; }
    // The exposure adaptation's smoothing, shared by every scene and context.
    cExposureState& Exposure() { return m_exposure; }

private:
    void RunAllocationPass(cObject* context);
    bool ContextAllocated(cObject* context) const;
    void ClearViewports();
    void SetViewport(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height);

    bool m_switches[kRendererSwitchCount] = {true, true, true, false, true};
    float m_textureBias[16] = {};
    std::vector<cString> m_layerFiles;
    cWPtrArray m_allocatedContexts;
    float m_factors[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    int32_t m_layoutMode = 0;
    int32_t m_viewCount = 1;
    c3DViewport* m_viewports[3 * kMaxViews] = {};        // counted: main, half-size, shadow tiles
    cRIViewShadow m_viewShadows[kMaxViews] = {};
    cStringWPtrHashMap m_parameters{31};
    cStringWPtrHashMap m_names{31};
    c3DRendererResourceMap m_resources;
    int32_t m_phase = kRendererPhaseRun;
    c3DRendererFunctionMapperInterface* m_mapper = nullptr;   // counted
    c3DNode* m_quad = nullptr;                                // counted
    c3DQuery* m_query = nullptr;                              // counted
    c3DContextLuminanceTable m_contextLuminance;
    cExposureState m_exposure;
};

// The 3DRenderer server: switches copied into its implementation, which it owns.
class c3DRenderer : public cObject {
    BRISOLT_CLASS(c3DRenderer, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DRenderer();
    ~c3DRenderer() override;

    static c3DRenderer* Instance() { return s_instance; }

    virtual void SetRenderShadow(bool on) { Store(kRenderShadow, on); }
    virtual void SetBlurShadow(bool on) { Store(kBlurShadow, on); }
    virtual void SetSelfShadow(bool on) { Store(kSelfShadow, on); }
    virtual void SetBorderBlurShadow(bool on) { Store(kBorderBlurShadow, on); }
    virtual void SetEnableDepthRender(bool on) { Store(kEnableDepthRender, on); }
    bool GetRenderShadow() const { return m_switches[kRenderShadow]; }
    bool GetBlurShadow() const { return m_switches[kBlurShadow]; }
    bool GetSelfShadow() const { return m_switches[kSelfShadow]; }
    bool GetBorderBlurShadow() const { return m_switches[kBorderBlurShadow]; }
    bool GetEnableDepthRender() const { return m_switches[kEnableDepthRender]; }

    c3DRendererImplCPP* Implementation() const { return m_implementation; }

    static constexpr float kDefaultAdaptationScale = 1.0f;
    static constexpr float kDefaultAdaptationInertia = 0.1f;
    float AdaptationScale = kDefaultAdaptationScale;
    float AdaptationInertia = kDefaultAdaptationInertia;

private:
    void Store(eRendererSwitch which, bool on);

    static inline c3DRenderer* s_instance = nullptr;

    c3DRendererImplCPP* m_implementation = nullptr;   // owned member (count -1)
    bool m_switches[kRendererSwitchCount] = {true, true, true, false, true};
};
