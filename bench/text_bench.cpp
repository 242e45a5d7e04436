// One HUD frame of 50 texts of DejaVu Sans drawn through the 2D renderer: every text drawn with
// DrawAt, which lays it out again on every draw, beside the same texts laid out once and drawn
// with Draw (bench_ratio.h). Both collect the same quads.

#include "bench/bench_ratio.h"
#include "bench/dejavu_font.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/text/text.h"

#include <vector>

namespace {

constexpr int32_t kTexts = 50;
const char16_t* const kLabels[] = {u"LAP 2/3", u"POSITION 4TH", u"BEST 1:02.345", u"NITRO", u"132 KM/H"};

cText* MakeText(int32_t i)
{
    auto* text = new cText();
    text->AddRef();
    text->SetFont(cString("DejaVuSans"), 12);
    text->Text = cStringW(kLabels[i % 5]);
    text->HorizontalAlignment = i % 3;
    text->BoxWidth = 200;
    text->BoxHeight = 24;
    text->Dirty = true;
    return text;
}

void BM_HudTexts(benchmark::State& state)
{
    cGlobalObjectManager globals;
    auto* resources = new cResourceManager();
    const std::vector<uint8_t> bytes = DejaVuSansBytes();
    if (!AddDejaVuSansFile(state, *resources, bytes))
        return;
    auto* manager = new cFontManager();
    manager->AddRef();
    cFontDescription* description = DejaVuSansDescription(32, 127);
    manager->FontDescriptions.PushBack(description);
    manager->Init();

    std::vector<cText*> everyFrame, once;
    for (int32_t i = 0; i < kTexts; ++i) {
        everyFrame.push_back(MakeText(i));
        once.push_back(MakeText(i));
    }
    // Both sides draw into the one renderer, emptied before each side's frame.
    auto* renderer = new cR2DRender();
    renderer->AddRef();
    int32_t engineVertices = 0, baselineVertices = 0;
    MeasureRatio(
        state,
        [&] {
            renderer->Flush();
            for (int32_t i = 0; i < kTexts; ++i) {
                everyFrame[size_t(i)]->DrawAt(10, 10 + 30 * i, 1.0f, 1.0f);
            }
            engineVertices = renderer->Vertices().Count();
        },
        [&] {
            renderer->Flush();
            for (int32_t i = 0; i < kTexts; ++i) {
                once[size_t(i)]->X = 10;
                once[size_t(i)]->Y = 10 + 30 * i;
                once[size_t(i)]->Draw(1.0f, 1.0f);
            }
            baselineVertices = renderer->Vertices().Count();
        },
        [&] { return engineVertices == baselineVertices && engineVertices > 0; });
    renderer->Release();
    for (cText* text : everyFrame) {
        text->Release();
    }
    for (cText* text : once) {
        text->Release();
    }
    manager->Release();
    delete resources;
}

}  // namespace

BENCHMARK(BM_HudTexts)->Unit(benchmark::kMicrosecond);
