// The race HUD through its user interface frame: the sample scripts build the pages, the race
// record fills them, and one frame places the named items' texts at their layout points of a
// 1280 x 720 window.

#include "engine/core/io/memory_stream.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/scene/base/font_manager.h"
#include "engine/scene/font/font_test_env.h"
#include "engine/scene/r2d/r2d_render.h"
#include "engine/scene/resources/font_resource.h"
#include "engine/scene/text/text.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/frontend/race_settings.h"
#include "game/states/hud/hud_test_env.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/ui_game_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An item's text and its layout point.
struct ExpectedText {
    // Names the item whose drawn text is compared.
    const char* item;
    const char* text;
    // Layout fractions of the window, with y measured upwards; ExpectDrawn turns them into pixels.
    float x, y;
};

class HudFrameTest : public HudTestEnv {
protected:
    void SetUp() override
    {
        HudTestEnv::SetUp();
        windows.Init();
        // The 1280 x 720 viewport is the frame that ExpectDrawn scales layout fractions to.
        target.Viewport = {0, 0, 1280, 720};
        // Held by an explicit reference that TearDown releases.
        pen = new cR2DRender();
        pen->AddRef();
        // A unit UI scale keeps layout points and window pixels in direct proportion.
        services.uiScale = [] { return float2{1.0f, 1.0f}; };
        SetUiGameServices(&services);
        const std::vector<uint8_t> bytes = DejaVuSansBytes();
        // The font file is needed before any text can be laid out, so an empty read stops the test
        // and reports the path.
        ASSERT_FALSE(bytes.empty()) << kDejaVuSansPath;
        auto* file = new cFontResource();
        file->SetName(cString("fonts/dejavusans.ttf"));
        file->SetSize(uint32_t(bytes.size()));
        cFixMemoryStream stream(bytes.data(), bytes.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        ASSERT_TRUE(file->Load(stream));
        // The resource is registered before the font manager creates the font from a description
        // that names the same file.
        Manager().AddResource(file);
        fonts = new cFontManager();
        fonts->AddRef();
        auto* description = new cFontDescription();
        description->Face = cString("DejaVuSans");
        description->Size = 20;
        description->TTFFileName = cString("fonts/DejaVuSans.ttf");
        fonts->FontDescriptions.PushBack(description);
        ASSERT_TRUE(fonts->CreateFont(*description));
    }
    void TearDown() override
    {
        // The HUD goes first, while the services, fonts and window it used still exist; the base
        // environment is torn down last.
        hud.reset();
        SetUiGameServices(nullptr);
        fonts->Release();
        pen->Release();
        windows.Shutdown();
        HudTestEnv::TearDown();
    }

    // The text the frame drew for the item and the centre of its box, in window pixels.
    struct DrawnText {
        std::string text;
        int32_t x, y;
    };
    DrawnText Drawn(const char* item)
    {
        const std::shared_ptr<UiElement> element = Ui().FindItem(StringHash(item));
        // Items that are not sprites, or that have no text, return placeholder strings, so a
        // failed lookup shows in the equality message instead of crashing.
        if (element == nullptr || !IsSpriteKind(*element))
            return {"(no item)", 0, 0};
        const cText* text = static_cast<UiSpriteItem&>(*element).text.Get();
        if (text == nullptr)
            return {"(no text)", 0, 0};
        const cStringW& wide = text->Text;
        // Each wide character is narrowed to char by construction, which holds for the ASCII texts
        // these tests expect; the point is the text box's origin plus half its size.
        return {std::string(wide.Text(), wide.Text() + wide.Length()), text->X + int32_t(text->BoxWidth / 2),
                text->Y + int32_t(text->BoxHeight / 2)};
    }

    // The item's text as drawn, its box centred on the item's layout point (y upwards).
    void ExpectDrawn(const ExpectedText& expected)
    {
        const DrawnText drawn = Drawn(expected.item);
        EXPECT_EQ(drawn.text, expected.text) << expected.item;
        // For example, x 0.85 gives 1088 px and y 0.93 gives 720 - 669.6 = 50.4 px from the top,
        // each within one pixel.
        EXPECT_NEAR(drawn.x, expected.x * 1280.0f, 1.0f) << expected.item;
        EXPECT_NEAR(drawn.y, 720.0f - expected.y * 720.0f, 1.0f) << expected.item;
    }

    // These members live for the whole test: the input and window managers, the main target whose
    // viewport sets the frame size, the renderer and the font manager.
    cInputManager input;
    cWindowManagerWin32 windows;
    cMainTarget target;
    cR2DRender* pen = nullptr;
    cFontManager* fonts = nullptr;
    UiGameServices services;
};

TEST_F(HudFrameTest, TheInRacePanelDrawsTheLocalCarsLapItems)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    // A progress system with empty paths, registered only so the panel can read this one entry.
    auto progress = std::make_shared<ProgressSystem>(std::vector<float3>{}, std::vector<std::vector<float3>>{});
    AddGameSystem(StringHash(ProgressSystem::kName), progress);
    ProgressEntry entry;
    entry.car = std::make_shared<CarBody>();
    entry.playerKey = int32_t(StringHash("Player_1"));
    entry.lap = 1;
    // One lap completed shows lapCount 2, out of a total of 3.
    entry.lapsCompleted = 1;
    // In-race times use two-digit hundredths: 7.25 s shows as 00:07:25, unlike the board's
    // three-digit milliseconds.
    entry.lapTime = 7.25f;
    entry.bestLapTime = 21.5f;
    entry.lastLapTime = 21.5f;
    progress->Entries().push_back(entry);
    // The race time item shows the record's time left: 45 s gives 00:45:00.
    Race().timeLeft = 45.0f;
    hud->Execute();
    Ui().Render();
    pen->Flush();
    const ExpectedText cases[] = {
        {"lapTime", "00:07:25", 0.85f, 0.93f},  {"bestLap", "00:21:50", 0.85f, 0.88f},
        {"lapCount", "2", 0.08f, 0.8f},         {"lapTotal", "/3", 0.12f, 0.8f},
        {"raceTime", "00:45:00", 0.5f, 0.93f},
    };
    for (const auto& c : cases)
        ExpectDrawn(c);
    // Removed so later tests do not find this progress system.
    RemoveGameSystem(StringHash(ProgressSystem::kName));
}

TEST_F(HudFrameTest, TheResultsBoardDrawsTheRaceResultsInItsRows)
{
    StartHud(kRaceModeStandard, kGameTypeSingle);
    RaceData& race = Race();
    race.raceFinished = race.raceOver = 1;
    RaceProgressRecord record;
    record.playerKey = StringHash("Computer_1");
    record.displayName = u"Lena";
    record.carName = "Stinger";
    // 23.5625 s is drawn as 00:23:562, so the half millisecond is dropped; the points column shows
    // the 10 passed here.
    race.resultRows.emplace_back(record, 1, 10, 23.5625f, 0.0f, 23.5625f, RaceResultRow::kFinished, 0.0f);
    hud->Execute();
    // After a one-race Execute the laurel page is current, so the board's page is made current
    // before rendering.
    Ui().changeToPage(StringHash("RESULTS_PAGE"));
    Ui().Render();
    pen->Flush();
    // Row n of column c stands at (0.15 + 0.17 c, 0.86 - 0.06 n) of the layout, y upwards.
    const ExpectedText cases[] = {
        {"resultPlayer1", "Lena", 0.15f, 0.80f},
        {"resultModel1", "Stinger", 0.32f, 0.80f},
        {"resultTime1", "00:23:562", 0.49f, 0.80f},
        {"resultPoints1", "10", 0.66f, 0.80f},
    };
    // For example, resultTime1 at (0.49, 0.80) is expected near 627 px across and 144 px down.
    for (const auto& c : cases)
        ExpectDrawn(c);
}

}  // namespace
