// One frame of a user interface page of 200 sprite items and buttons, each with a pulse and a
// fade: UserInterfaceSystem::Update (the page walk, the kind checks, the link and mark tests)
// beside a plain loop calling Update on an identical set of items (bench_ratio.h). Both end with
// the same item transforms.

#include "bench/bench_ratio.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_behaviour.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_transition.h"
#include "game/ui/user_interface_system.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kItems = 200;
constexpr uint32_t kPage = StringHash("BenchPage");

std::shared_ptr<UiSpriteItem> MakeItem(int32_t i)
{
    UiSpriteParams params;
    params.position = {float(i % 20) / 20.0f, float(i / 20) / 10.0f, 0.5f};
    const uint32_t id = StringHash("item" + std::to_string(i));
    std::shared_ptr<UiSpriteItem> item = i % 2 == 0 ? std::make_shared<UiSpriteItem>(id, params)
                                                    : std::make_shared<UiSpriteButton>(id, params, 0);
    item->visible = true;
    item->behaviours.push_back(std::make_shared<UiPulseBehaviour>(float3{0.1f, 0.1f, 0}, 0.5f));
    item->transitions.push_back(std::make_shared<UiFadeBehaviour>(1000.0f, true, 0.0f));
    return item;
}

void BM_UserInterfaceUpdate(benchmark::State& state)
{
    cGlobalObjectManager globals;
    UserInterfaceSystem ui;
    ui.AddPage(kPage, true, StringHash("DEFAULT"));
    ui.changeToPage(kPage);
    std::vector<std::shared_ptr<UiSpriteItem>> plain;
    for (int32_t i = 0; i < kItems; ++i) {
        ui.AddElementToPage(kPage, MakeItem(i));
        plain.push_back(MakeItem(i));
    }
    constexpr float kFrame = 1.0f / 60.0f;
    const auto& paged = ui.pages[0]->elements;
    MeasureRatio(
        state, [&] { ui.Update(kFrame); },
        [&] {
            for (const std::shared_ptr<UiSpriteItem>& item : plain)
                item->Update(kFrame);
        },
        [&] {
            for (int32_t i = 0; i < kItems; i += 37) {
                const auto& a = static_cast<const UiSpriteItem&>(*paged[size_t(i)]);
                if (a.worldMatrix->m[0][0] != plain[size_t(i)]->worldMatrix->m[0][0])
                    return false;
            }
            return true;
        });
}

BENCHMARK(BM_UserInterfaceUpdate);

}  // namespace
