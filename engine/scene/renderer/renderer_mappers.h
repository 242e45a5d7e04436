#pragma once
// The three mappers of the scene renderer's passes. Declare: the declaration operations enter
// records into the implementation's resource table. Allocate: the operations make what the run
// pass will use (render-side layers switched off, the named targets, the output context's
// records) and store the parameters. Run: every operation queues its render commands on the
// current render command queue (none when there is no queue).

#include "engine/core/math/mat4x4.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/renderer/renderer_function_mapper.h"

class c3DScene;

// The render twin's cell of a camera or a viewport; null for null and other objects.
cRIHandleCell* RendererCameraCell(cObject* camera);
cRIHandleCell* RendererViewportCell(cObject* viewport);

class c3DRendererFunctionMapperDeclare : public c3DRendererFunctionMapperInterface {
    BRISOLT_CLASS(c3DRendererFunctionMapperDeclare, c3DRendererFunctionMapperInterface);

public:
    using c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface;

    // Records with the flags | 3; screen-relative ones (0x8000) take the declared size as
    // divisors. A record replaces any record of its name; a colour view writes its index into
    // its texture's record.
    void DeclareTexture(const cString& name, int32_t width, int32_t height, int32_t levels, int32_t format,
                        uint32_t flags) override;
    void DeclareColourView(const cString& name, const cString& texture, int32_t width, int32_t height,
                           int32_t format, uint32_t flags, int32_t index) override;
    void DeclareDepthView(const cString& name, const cString& texture, int32_t width, int32_t height,
                          int32_t format, uint32_t flags, int32_t index) override;

private:
    void Declare(int32_t kind, const cString& name, const cString& source, int32_t width, int32_t height,
                 int32_t levels, int32_t format, uint32_t flags, int32_t index);
};

class c3DRendererFunctionMapperAllocate : public c3DRendererFunctionMapperInterface {
    BRISOLT_CLASS(c3DRendererFunctionMapperAllocate, c3DRendererFunctionMapperInterface);

public:
    using c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface;

    // Queues the layer's bounds reset, which makes the render-side layer switched off.
    void ActivateLayer(const cString& layer) override;
    void SetRenderTargets(const cString& colour0, const cString& colour1, const cString& colour2,
                          const cString& colour3, const cString& depth) override;
    // Stores the parameters; with a context, enters "DefaultRTView" and "DefaultDSView" for its
    // buffers at the main window's size, without objects.
    void SetParameters(cObject* scene, cObject* camera, cObject* context, cObject* viewport) override;
    void SetExtraCameras(cObject* camera1, cObject* camera2, cObject* camera3) override;
    // Output contexts and node layers: allocates the record named after the (named) node.
    void AddNodeToLayers(cObject* node, uint32_t word, bool recursive) override;

    // Shadows (renderer_shadows.cpp): the shadow targets; the self shadow's targets and layers.
    void Shadows(cObject* scene, cObject* camera0, cObject* camera1, cObject* camera2, cObject* camera3) override;
    void SelfShadow(cObject* scene, bool flag, cObject* node) override;

    // Luminance (renderer_luminance.cpp): the luminance views and, with a "Context" parameter,
    // its adapted-luminance targets cleared to grey.
    void LuminanceChain(const cString& sceneTexture, uint32_t ignored) override;
};

class c3DRendererFunctionMapperRun : public c3DRendererFunctionMapperInterface {
    BRISOLT_CLASS(c3DRendererFunctionMapperRun, c3DRendererFunctionMapperInterface);

public:
    static constexpr float kNoSunPosition = 3.402823466e38f;

    using c3DRendererFunctionMapperInterface::c3DRendererFunctionMapperInterface;

    void ClearLayer(const cString& layer) override;
    // Nothing for a layer whose name contains "Depth" while depth rendering is off.
    void ActivateLayer(const cString& layer) override;
    void ActivateLayerWithDistance(const cString& layer, float distance) override;
    void DeactivateLayer(const cString& layer) override;
    void ClearAllLayers() override;
    void DeactivateAllLayers() override;
    void DrawLayers(int32_t sortMode, cObject* camera, uint32_t word) override;
    void LayerSystemOn() override;
    void LayerSystemOff() override;
    // Each name's record is allocated when its object is still null.
    void SetRenderTargets(const cString& colour0, const cString& colour1, const cString& colour2,
                          const cString& colour3, const cString& depth) override;
    void SetViewport(cObject* viewport) override;
    void SetViewports(cObject* viewport0, cObject* viewport1, cObject* viewport2, cObject* viewport3) override;
    void PassHint(uint32_t first, uint32_t second) override;
    void Clear(uint32_t flags, float r, float g, float b, float a, float depth, uint32_t stencil) override;
    // Sends the changed nodes first; nothing without a scene and first camera.
    void RenderScene(cObject* scene, cObject* camera0, cObject* camera1, cObject* camera2, cObject* camera3) override;
    void ResolveTexture(const cString& texture) override;
    void InvalidateStaticShadow() override;
    void SetExtraCameras(cObject* camera1, cObject* camera2, cObject* camera3) override;
    // Output contexts and node layers.
    // Makes the context current with its back and depth buffers bound, and points the 2D
    // renderer at it; nothing for none.
    void SetContext(cObject* context) override;
    // Clears to the "Context" parameter's background colour with alpha 0, and sets the context's
    // alpha byte to 0; nothing without a context.
    void ClearToContextColour(uint32_t flags, float depth, uint32_t stencil) override;
    // Stores the parameters; with a context, "DefaultRTView" and "DefaultDSView" draw into its
    // back and depth buffers.
    void SetParameters(cObject* scene, cObject* camera, cObject* context, cObject* viewport) override;
    // Every sub-mesh of the node's twin joins the switched-on layers its passes name; with
    // recursive, the children's too.
    void AddNodeToLayers(cObject* node, uint32_t word, bool recursive) override;
    const float* SunPosition() const { return m_sunPosition; }

    // Full-screen effects (renderer_effects.cpp): each draws the full-screen quad once, Bloom twice.
    void Bloom() override;
    void LightAccumulation(const cString& normal, const cString& depth) override;
    void HiPass() override;
    // The material preset "NoDOFPreset" with three or four views, else "DefaultPreset".
    void Final(const cString& ignored) override;
    void FXAA(const cString& ignored) override;
    void Downsample() override;
    void Gamma(const cString& texture) override;
    // Drawn as one view over the whole target; the layout is restored afterwards.
    void ClearQuad() override;
    // Luminance and exposure (renderer_luminance.cpp).
    void LuminanceChain(const cString& sceneTexture, uint32_t ignored) override;
    // Nothing without a scene with an atmosphere.
    void ExposureAdaptation(const cString& texture, cObject* scene) override;
    void SetExposure(cObject* scene, float value) override;

    // Shadows (renderer_shadows.cpp). The static map is drawn again only when the sun position
    // differs from the stored one or the device was reset; the dynamic map every frame. Without
    // shadows (switch off, no scene, camera, atmosphere, or a sun position that is zero or not
    // finite) the dynamic target is cleared to white and the static map and stored sun are kept.
    void Shadows(cObject* scene, cObject* camera0, cObject* camera1, cObject* camera2, cObject* camera3) override;
    // The node's shadow from the sun, blurred twice; without a node (or sun) the default
    // "ShadowCameraMatrix" and a white target. Without the self shadow's records only the layers
    // are switched off.
    void SelfShadow(cObject* scene, bool flag, cObject* node) override;
    // Maps world positions into the static shadow map (texture bias x projection x light view).
    const mat4x4& StaticShadowMatrix() const { return m_staticShadowMatrix; }

private:
    // True when the static map must be drawn again; then stores the sun position.
    bool TakeStaticShadowChange(const float3& sunPosition);
    void RenderStaticShadow(c3DRendererImplCPP& renderer, c3DScene& scene, const mat4x3& lightView);
    void RenderDynamicShadow(c3DRendererImplCPP& renderer, c3DScene& scene, const mat4x3& lightView,
                             const float3& direction, cObject* const cameras[4]);
    void ClearShadowToWhite(c3DRendererImplCPP& renderer);
    void ClearSelfShadowToWhite();

    float m_sunPosition[3] = {kNoSunPosition, kNoSunPosition, kNoSunPosition};
    mat4x4 m_staticShadowMatrix = kMat4x4Identity;
};
