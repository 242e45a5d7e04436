#pragma once
// What the window layer and the main target ask of the render back end while the program runs:
// a clear of the bound target, the resize of a context's render twin, and the recovery of a
// lost device. The render back end registers its link when the program starts; until one is
// registered (a program without a render back end), the requests do nothing.

#include <cstdint>

class c3DContextBase;

class cWindowRenderLink {
public:
    // Queues a clear of the currently bound target.
    virtual void Clear(uint32_t flags, float r, float g, float b, float a, float depth, uint32_t stencil) = 0;
    // Queues the resize of the context's render twin.
    virtual void SetContextSize(const c3DContextBase& context, int32_t width, int32_t height) = 0;
    // Waits until the queued commands have run, then lets the render platform recover a lost device.
    virtual void RecoverDevice() = 0;

    // The registered link, null until one is.
    static cWindowRenderLink* Current();
    static void SetCurrent(cWindowRenderLink* link);

protected:
    ~cWindowRenderLink() = default;
};
