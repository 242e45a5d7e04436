// The render back end's link for the window layer: each request goes to the current render
// command queue, and does nothing while there is none. Registered when the program starts, so
// that every program linking the render back end has it before a window exists.

#include "engine/platform/context/window_render_link.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"

namespace {

class cQueueWindowLink final : public cWindowRenderLink {
public:
    void Clear(uint32_t flags, float r, float g, float b, float a, float depth, uint32_t stencil) override
    {
        if (cRC3DToRI* queue = cRC3DToRI::Current())
            EnqueueClear(*queue, flags, r, g, b, a, depth, stencil);
    }

    void SetContextSize(const c3DContextBase& context, int32_t width, int32_t height) override
    {
        if (cRC3DToRI* queue = cRC3DToRI::Current())
            EnqueueSetContextSize(*queue, context, width, height);
    }

    void RecoverDevice() override
    {
        if (cRC3DToRI* queue = cRC3DToRI::Current())
            queue->RecoverDevice();
    }
};

cQueueWindowLink gQueueWindowLink;

[[maybe_unused]] const bool gRegistered = [] {
    cWindowRenderLink::SetCurrent(&gQueueWindowLink);
    return true;
}();

}  // namespace
