#pragma once
// The render-side output context of a window in its Direct3D 9 form: its description, its swap
// chain (the device's own for the platform's first context, an additional one for every
// other), the images that wrap its back buffer and depth-stencil surface, and its frame
// statistics. Registered with the render platform while it lives.

#include "engine/core/object/object.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/render/platform/frame_stats.h"
#include "host/d3d9/d3d9.h"

class cRIImage;
class cRIRenderTarget;
class cRIViewport;

class cRIContext : public cObject {
    BRISOLT_CLASS(cRIContext, cObject);

public:
    ~cRIContext() override;

    const c3DContextDesc& Desc() const { return m_desc; }
    void SetName(const cString& name) { m_desc.name = name; }
    FrameStats& Stats() { return m_stats; }
    // {0, 0, width, height, depth 0 to 1}; null when out of memory.
    cRIViewport* FullViewport() const { return m_fullViewport; }
    // The render targets of its back and depth buffers (referenced), bound when it becomes
    // current.
    void SetBackBufferTarget(cRIRenderTarget* target);
    void SetDepthBufferTarget(cRIRenderTarget* target);
    cRIRenderTarget* BackBufferTarget() const { return m_backBufferTarget; }
    cRIRenderTarget* DepthBufferTarget() const { return m_depthBufferTarget; }

protected:
    explicit cRIContext(const c3DContextDesc& desc);
    void ResizeFullViewport();

    c3DContextDesc m_desc;
    FrameStats m_stats;

private:
    cRIViewport* m_fullViewport = nullptr;          // counted
    cRIRenderTarget* m_backBufferTarget = nullptr;  // counted
    cRIRenderTarget* m_depthBufferTarget = nullptr; // counted
};

class cRIContextWDX9 : public cRIContext {
    BRISOLT_CLASS(cRIContextWDX9, cRIContext);

public:
    // Without a swap chain; registers with the platform, which decides whether it is the first.
    cRIContextWDX9(uintptr_t owner, const c3DContextDesc& desc);
    ~cRIContextWDX9() override;

    // Presents the swap chain; true unless it reported the device lost.
    bool Present();
    // Device loss: the images give up their surfaces, then the swap chain goes.
    void ReleaseSurfaces();
    // After a reset: the new swap chain and description, new back-buffer and depth surfaces.
    void SetSwapChain(IDirect3DSwapChain9* swapChain, const c3DContextDesc& desc);
    // Wraps the swap chain's back buffer in the image "<name> BackBuffer".
    void CreateBackBufferImage();
    // With the depth-wanted switch: the depth-stencil image "<name> DepthBuffer".
    void CreateDepthImage();
    void SetSize(int32_t width, int32_t height);

    IDirect3DSwapChain9* SwapChain() const { return m_swapChain; }
    void TakeSwapChain(IDirect3DSwapChain9* swapChain);
    bool UsesDeviceSwapChain() const { return m_usesDeviceSwapChain; }
    void SetUsesDeviceSwapChain(bool uses) { m_usesDeviceSwapChain = uses; }
    bool SwapChainMade() const { return m_swapChainMade; }
    void MarkSwapChainMade() { m_swapChainMade = true; }
    cRIImage* BackBuffer() const { return m_backBuffer; }
    cRIImage* DepthBuffer() const { return m_depthBuffer; }

private:
    uintptr_t m_owner;
    IDirect3DSwapChain9* m_swapChain = nullptr;     // counted
    bool m_swapChainMade = false;
    bool m_usesDeviceSwapChain = false;
    cRIImage* m_backBuffer = nullptr;               // counted
    cRIImage* m_depthBuffer = nullptr;              // counted
};
