// One frame of the user interface render: a page of 200 sprite items drawn by
// UserInterfaceSystem::Render into the 2D renderer and flushed (the page walk, the window
// checks, each item's pen: colour, shade, transform and image), beside 200 bare
// cR2DRender::DrawAtlasImage calls with one pen, flushed the same way (bench_ratio.h). Both draw
// the same number of quads.

#include "bench/bench_ratio.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/string_hash.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/render/storage/storage_type_server.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/r2d/r2d_render.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/user_interface_system.h"

#include <memory>
#include <string>

namespace {

constexpr int32_t kItems = 200;
constexpr uint32_t kPage = StringHash("BenchPage");

int32_t FlushedVertices(cR2DRender& renderer)
{
    renderer.Flush();
    int32_t vertices = 0;
    for (int32_t i = 0; i < renderer.Batches().Count(); ++i)
        vertices += renderer.Batches()[i].vertexCount;
    return vertices;
}

void BM_UserInterfaceRender(benchmark::State& state)
{
    cClassRegistry::Global().FinalizeHierarchy();
    cGlobalObjectManager globals;
    cMessageServer messages;
    cInputManager input;
    cWindowManagerWin32 windows;
    windows.Init();
    cMainTarget target;
    target.Viewport = {0, 0, 1280, 720};
    auto* types = new cB3DStorageTypeServer();
    auto* engine = new c3DEngine();
    auto* renderer = new cR2DRender();
    renderer->AddRef();
    renderer->Init();
    {
        UserInterfaceSystem ui;
        ui.AddPage(kPage, true, StringHash("DEFAULT"));
        for (int32_t i = 0; i < kItems; ++i) {
            UiSpriteParams params;
            params.position = {float(i % 20) / 20.0f, float(i / 20) / 10.0f, 0.5f};
            params.textureName = "unloaded";     // drawn as the placeholder quad
            auto item = std::make_shared<UiSpriteItem>(StringHash("item" + std::to_string(i)), params);
            item->visible = true;
            ui.AddElementToPage(kPage, item);
        }
        int32_t rendered = 0;
        int32_t bare = 0;
        MeasureRatio(
            state,
            [&] {
                ui.Render();
                rendered = FlushedVertices(*renderer);
            },
            [&] {
                const float corner[2] = {-5, -5};
                const float size[2] = {10, 10};
                renderer->SetTexture(0, nullptr);
                for (int32_t i = 0; i < kItems; ++i)
                    renderer->DrawAtlasImage(corner, size);
                bare = FlushedVertices(*renderer);
            },
            [&] { return rendered == bare && rendered == 4 * kItems; });
    }
    renderer->Release();
    delete engine;
    delete types;
    windows.Shutdown();
}

BENCHMARK(BM_UserInterfaceRender);

}  // namespace
