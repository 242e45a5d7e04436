#pragma once
// Function mappers: the scene renderer's pipeline is one fixed sequence of steps written against
// this interface and run once per pass with that pass's mapper: the declare mapper records the
// textures and views the steps name, the allocate mapper makes what the steps will use, the run
// mapper queues the frame's render commands. The interface itself does nothing in every
// operation and answers zero; each mapper overrides the operations its pass acts on.
//
// Scenes, cameras, contexts, viewports and nodes are passed as engine objects; an object of
// another class counts as none. The name "null" stands for no target and is never looked up.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

class c3DRendererImplCPP;

class c3DRendererFunctionMapperInterface : public cObject {
    BRISOLT_CLASS(c3DRendererFunctionMapperInterface, cObject);

public:
    explicit c3DRendererFunctionMapperInterface(c3DRendererImplCPP* renderer = nullptr);

    // Layers.
    virtual void ClearLayer(const cString&) {}
    virtual void ActivateLayer(const cString&) {}
    virtual void ActivateLayerWithDistance(const cString&, float) {}
    virtual void DeactivateLayer(const cString&) {}
    virtual void ClearAllLayers() {}
    virtual void DeactivateAllLayers() {}
    // Sort mode 1: by state, then near to far; 2: far to near.
    virtual void DrawLayers(int32_t, cObject*, uint32_t) {}
    virtual void LayerSystemOn() {}
    virtual void LayerSystemOff() {}
    // Targets, viewports and clears.
    virtual void SetContext(cObject*) {}
    virtual void SetRenderTargets(const cString&, const cString&, const cString&, const cString&, const cString&) {}
    virtual void SetViewport(cObject*) {}
    virtual void SetViewports(cObject*, cObject*, cObject*, cObject*) {}
    virtual void PassHint(uint32_t, uint32_t) {}
    virtual void Clear(uint32_t, float, float, float, float, float, uint32_t) {}
    virtual void ClearToContextColour(uint32_t, float, uint32_t) {}
    virtual void ClearQuad() {}
    // Scene and full-screen steps.
    virtual void RenderScene(cObject*, cObject*, cObject*, cObject*, cObject*) {}
    virtual void Shadows(cObject*, cObject*, cObject*, cObject*, cObject*) {}
    virtual void SelfShadow(cObject*, bool, cObject*) {}
    virtual void Bloom() {}
    virtual void LightAccumulation(const cString&, const cString&) {}
    virtual void HiPass() {}
    virtual void Final(const cString&) {}
    virtual void FXAA(const cString&) {}
    virtual void Downsample() {}
    virtual void Gamma(const cString&) {}
    virtual void ResolveTexture(const cString&) {}
    virtual void LuminanceChain(const cString&, uint32_t) {}
    virtual void ExposureAdaptation(const cString&, cObject*) {}
    virtual void SetExposure(cObject*, float) {}
    // A pair operation forwarded to an object of no known type: nothing in the pipeline calls
    // it, so every mapper leaves it doing nothing.
    virtual void ForwardPair(cObject*, int32_t, int32_t) {}
    virtual int32_t Unnamed() { return 0; }
    virtual void InvalidateStaticShadow() {}
    // Declarations: records of the implementation's resource table.
    virtual void DeclareTexture(const cString&, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
    virtual void DeclareColourView(const cString&, const cString&, int32_t, int32_t, int32_t, uint32_t, int32_t) {}
    virtual void DeclareDepthView(const cString&, const cString&, int32_t, int32_t, int32_t, uint32_t, int32_t) {}
    // Parameters: "Scene", "Camera", "Context", "Viewport"; "Camera1" to "Camera3".
    virtual void SetParameters(cObject*, cObject*, cObject*, cObject*) {}
    virtual void SetExtraCameras(cObject*, cObject*, cObject*) {}
    virtual void AddNodeToLayers(cObject*, uint32_t, bool) {}

    c3DRendererImplCPP* Renderer() const;

protected:
    // The parameters stored into the implementation's parameter table.
    void StoreParameters(cObject* scene, cObject* camera, cObject* context, cObject* viewport);
    void StoreExtraCameras(cObject* camera1, cObject* camera2, cObject* camera3);

    cWPtr m_renderer;
};
