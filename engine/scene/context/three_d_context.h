#pragma once
// c3DContext: the game-side output context of one window. It describes the swap chain its
// render twin makes for the window and owns the render targets "BackBuffer" and (when the
// description wants one) "DepthStencil" that stand for the window's back and depth-stencil
// buffers. The twin sees its creation, name, initialisation and buffers in this order.
// Made by c3DEngine::CreateContext; game thread only.

#include "engine/platform/context/three_d_context.h"
#include "engine/render/commands/handle_cell.h"

class c3DRenderTarget;

class c3DContext : public c3DContextBase {
    BRISOLT_CLASS(c3DContext, c3DContextBase);

public:
    // The colour a clear to the context's colour uses, as bytes; black at construction.
    struct cBackgroundColour {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
    };

    c3DContext() = default;
    c3DContext(cObject* window, const c3DContextDesc& desc) : c3DContextBase(window, desc) {}
    // Queues the twin's destruction, then lets go of the buffers.
    ~c3DContext() override;

    // Makes the handle cell, queues the twin's creation, name and (synchronous) initialisation,
    // then CreateBuffers.
    void SetupProperties(int flag) override;
    // Stores the name and queues it to the twin.
    void SetName(const cString& name) override;

    c3DRenderTarget* BackBuffer() const { return m_backBuffer; }
    // Null when the description wants no depth buffer.
    c3DRenderTarget* DepthBuffer() const { return m_depthBuffer; }

    cBackgroundColour BackgroundColour;

private:
    // The back-buffer target, then, when wanted, the depth-buffer target: each made, held and
    // handed to the twin.
    void CreateBuffers();

    c3DRenderTarget* m_backBuffer = nullptr;    // counted
    c3DRenderTarget* m_depthBuffer = nullptr;   // counted
};
