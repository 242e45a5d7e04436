/*
 * Wraps a caller's 2D drawing in the render-queue commands of one frame. Two wrappers supply
 * either the user interfaces or the loading screen as that drawing. The output context is found
 * through the window manager, the main window and that window's context. If any link is missing
 * the scene is skipped, but the frame marker and end-of-batch marker are still queued.
 */
#include "game/states/frontend/ui_frame.h"

#include "engine/platform/context/three_d_context.h"
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/r2d/r2d_render.h"
#include "game/app/pr_game.h"
#include "game/ui/loading_screen.h"
#include "game/ui/user_interface_system.h"

namespace {

c3DContext* MainOutputContext()
{
    cWindowManager* windows = cWindowManager::Instance();
    const cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    c3DContextBase* context = window != nullptr ? window->Context() : nullptr;
    // A context that is not a c3DContext counts as no output context.
    return context != nullptr && context->IsA(c3DContext::Class()) ? static_cast<c3DContext*>(context) : nullptr;
}

}  // namespace

void DrawFrame(const std::function<void(cR2DRender* pen, float width, float height)>& draw)
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (queue == nullptr || !UserInterfaceWindowShown())
        return;
    queue->WaitForRenderThread();
    queue->EnqueueFrameMarker();
    if (c3DContext* context = MainOutputContext()) {
        EnqueueSetContext(*queue, context->RenderCell());
        EnqueueUpdateTime(*queue);
        EnqueueBeginScene(*queue);
        cR2DRender* pen = cR2DRender::Instance();
        if (pen != nullptr) {
            pen->SetContext(context);
            pen->ResetRenderTarget();
            // The viewport covers the whole context, with width and height narrowed to int16_t.
            pen->SetViewport(0, 0, static_cast<int16_t>(context->Desc.width), static_cast<int16_t>(context->Desc.height));
        }
        draw(pen, float(context->Desc.width), float(context->Desc.height));
        if (pen != nullptr)
            pen->Flush();
        EnqueueUpdateFrameStats(*queue);
        EnqueueEndScene(*queue);
        queue->Flush();
    }
    queue->EnqueueEndOfBatch();
}

void DrawUserInterfaceFrame(std::initializer_list<UserInterfaceSystem*> interfaces)
{
    // The lambda runs inside DrawFrame while the caller's list is still alive.
    DrawFrame([interfaces](cR2DRender*, float, float) {
        for (UserInterfaceSystem* ui : interfaces) {
            if (ui != nullptr)
                ui->Render();
        }
    });
}

void DrawLoadingFrame()
{
    const cPRGame* game = cPRGame::Instance();
    // Null when there is no game or no loading screen yet; the 2D pass then draws nothing.
    const LoadingScreen* screen = game != nullptr ? game->GetLoadingScreen().get() : nullptr;
    DrawFrame([screen](cR2DRender* pen, float width, float height) {
        if (pen != nullptr && screen != nullptr)
            screen->Draw(*pen, width, height);
    });
}
