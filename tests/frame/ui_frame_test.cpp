// The demo menu end to end, headless: make_package builds the gui shaders, the interface font and
// the demo menu from the sample data; the run starts with the shaders as its Static package, as
// the game does; the demo page script, run from its package, builds the menu, which native calls
// navigate and press; one user interface frame then reaches the recording device as 2D batch
// draws with the demo textures and the glyph atlas bound, inside the frame protocol.

#include "tests/frame/frame_journal.h"
#include "tests/frame/frame_scene.h"
#include "tests/frame/headless_run.h"
#include "tests/support/built_once.h"

#include "engine/core/localization/localization_server.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/platform/string_hash.h"
#include "engine/platform/window/window_manager.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/base/font_manager.h"
#include "engine/scene/font/font_atlas_texture.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/scene/texture/three_d_texture.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_frame.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/script_system.h"
#include "game/ui/ui_fonts.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kDemoScript = "game/script/test/demopage.lua";

// Puts the package built from the source under data/ at exports/NAME_pc.exp, built once per
// program; the tool's exit status.
int MakePackage(const std::string& source, const std::string& name)
{
    return cBuiltOnce::Get().Place(BRISOLT_MAKE_PACKAGE, std::string(BRISOLT_DATA_DIR) + "/" + source,
                                   "exports/" + name + "_pc.exp");
}

bool MountGamePackage(cResourceManager& resources, const char* name)
{
    auto* package = new cPackageDescriptor;
    package->SetName(cString(name));
    resources.GetPackageDescriptors().PushBack(package);
    return resources.LoadPackage(cString(name), 0);
}

std::string Global(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

// The render side's cell of each interface texture of that name, then the glyph atlas's.
std::vector<cRIHandleCell*> DrawnTextureCells(std::initializer_list<const char*> names)
{
    std::vector<cRIHandleCell*> cells;
    for (const char* name : names) {
        const std::string path = std::string("game/gfx/interface/") + name + ".dds";
        auto* resource = dynamic_cast<cTextureResource*>(cResourceManager::Instance()->FindResource(cString(path.c_str())));
        cells.push_back(resource != nullptr && resource->Texture() != nullptr ? resource->Texture()->RenderCell() : nullptr);
    }
    const auto* atlas = dynamic_cast<const cFontAtlasTexture*>(cFontManager::Instance()->Atlas());
    cells.push_back(atlas != nullptr && atlas->Texture() != nullptr ? atlas->Texture()->RenderCell() : nullptr);
    return cells;
}

class HeadlessUiFrame : public testing::Test {
protected:
    void SetUp() override
    {
        d3d9_host::ResetHost();
        std::vector<std::string> servers = FrameServers(false);
        servers.push_back("cLocalizationServer");
        run.emplace(servers);
        ASSERT_EQ(MakePackage("packages/shaders.txt", "shaders"), 0);
        ASSERT_EQ(MakePackage("packages/common.txt", "common"), 0);
        ASSERT_EQ(MakePackage("ui/test/uitest.txt", "uitest"), 0);
        run->AddStaticPackage("shaders");
        std::string error;
        ASSERT_TRUE(run->Start(&error)) << error;
        cResourceManager& resources = *cResourceManager::Instance();
        ASSERT_TRUE(resources.FindResource(cString("common/render/shaders/gui/nosf/gui_sf_bitmap.hlsl")) != nullptr)
            << "the Static package is in before the 3D servers start";
        ASSERT_TRUE(MountGamePackage(resources, "common"));
        ASSERT_TRUE(MountGamePackage(resources, "uitest"));
        cLocalizationServer::Instance()->SetResource(cString("game/localization/uitest.loc"));
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
    }
    void TearDown() override
    {
        pages.reset();
        delete ScriptSystem::Instance();
        run.reset();
    }

    // The demo menu in the "Frontend" state, with the classes a menu runner binds.
    UserInterfaceSystem& BuildDemoMenu()
    {
        pages.emplace(StringHash("Frontend"));
        pages->Classes().AddByName({"UiHighlightGroup", "UiGroup", "UiSprite", "UserInterfaceSystem", "UiFont"},
                                   pages->Ui());
        pages->RunScripts(std::array{kDemoScript});
        return pages->Ui();
    }

    std::optional<cHeadlessRun> run;
    std::optional<PageScripts> pages;
};

TEST_F(HeadlessUiFrame, TheDemoMenuFromItsPackageIsNavigatedPressedAndDrawnIntoTheDevice)
{
    UserInterfaceSystem& ui = BuildDemoMenu();
    ASSERT_EQ(ui.pages.size(), 2u) << "both demo pages: the script ran from its package";
    for (const UiFontFace& font : kUiFonts) {
        const std::string name = std::string(font.face) + "_" + std::to_string(font.size);
        EXPECT_NE(cFontManager::Instance()->FindFont(cString(name.c_str())), nullptr) << name << " built from the package";
    }
    const int32_t described = cFontManager::Instance()->FontDescriptions.Count();
    BuildUiFonts();
    EXPECT_EQ(cFontManager::Instance()->FontDescriptions.Count(), described) << "each font is described once";

    EXPECT_TRUE(ui.MoveGroupSelection(1, false));
    EXPECT_TRUE(ui.MoveGroupSelection(1, false));
    EXPECT_EQ(ui.PressSelectedButton(0), UiSpriteButton::kPressRan);
    EXPECT_EQ(Global(pages->LuaState(), "pressed"), "2;") << "the third button's Lua function ran";
    EXPECT_EQ(Global(pages->LuaState(), "moved"), "0;1;2;");

    cRC3DToRI& queue = *cRC3DToRI::Current();
    ASSERT_TRUE(run->RunMainLoopPass());
    d3d9_host::ClearJournal();
    DrawUserInterfaceFrame({&ui});
    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    const size_t draws = d3d9_host::DrawCount();
    const std::vector<const char*> textureNames = {"demo_title", "demo_button", "demo_rollover", "the glyph atlas"};
    const std::vector<uint32_t> textures =
        ReadTextureIds(queue, DrawnTextureCells({"demo_title", "demo_button", "demo_rollover"}));

    // Title, three buttons, one rollover, the ticker bar, and the texts of the title, the
    // buttons, the caption and the ticker.
    ASSERT_GE(draws, 6u) << "the page's quads and texts reach the device as 2D batch draws";
    std::set<uint32_t> bound;
    for (size_t draw = 0; draw < draws; ++draw) {
        const d3d9_host::cDrawSnapshot snapshot = d3d9_host::DrawSnapshot(draw);
        EXPECT_EQ(snapshot.call, "DrawIndexedPrimitive");
        EXPECT_NE(snapshot.vertexShader, 0u) << "a gui program of the shaders package";
        EXPECT_NE(snapshot.pixelShader, 0u);
        bound.insert(snapshot.textures[0]);
    }
    ASSERT_EQ(textures.size(), textureNames.size());
    for (size_t i = 0; i < textures.size(); ++i) {
        ASSERT_NE(textures[i], 0u) << textureNames[i] << " is on the device";
        EXPECT_EQ(bound.count(textures[i]), 1u) << textureNames[i] << " is bound by a draw";
    }

    const auto at = [&](const char* call) {
        const auto found = std::find_if(journal.begin(), journal.end(), [&](const auto& e) { return e.call == call; });
        return found - journal.begin();
    };
    const auto firstDraw = at("DrawIndexedPrimitive");
    EXPECT_LT(at("BeginScene"), firstDraw) << "the frame's draws lie inside its scene";
    const auto lastDraw = std::find_if(journal.rbegin(), journal.rend(), [](const auto& e) { return e.call == "DrawIndexedPrimitive"; });
    const auto end = std::find_if(journal.rbegin(), journal.rend(), [](const auto& e) { return e.call == "EndScene"; });
    EXPECT_LT(end - journal.rbegin(), lastDraw - journal.rbegin()) << "EndScene follows the last draw";
    EXPECT_EQ(d3d9_host::Errors(), std::vector<std::string>{}) << "strict mode";
}

// The device calls that frame a frame: scenes, draws and presents, in order.
std::vector<std::string> FrameCalls()
{
    std::vector<std::string> calls;
    for (const d3d9_host::cJournalEntry& entry : d3d9_host::Journal()) {
        if (entry.call == "BeginScene" || entry.call == "EndScene" || entry.call == "DrawIndexedPrimitive" ||
            entry.call.find("Present") != std::string::npos) {
            if (entry.call != "DrawIndexedPrimitive" || calls.empty() || calls.back() != "draws")
                calls.push_back(entry.call == "DrawIndexedPrimitive" ? "draws" : entry.call);
        }
    }
    return calls;
}

// One frame is one scene around the 2D pass, presented at the end of the batch; a hidden window
// gets no frame at all, though the pages still update; the loading step draws an empty frame.
TEST_F(HeadlessUiFrame, AFrameIsOneSceneAroundItsDrawsAndNoneWhileTheWindowIsHidden)
{
    UserInterfaceSystem& ui = BuildDemoMenu();
    cWindow* main = cWindowManager::Instance()->GetMainWindow();
    ASSERT_NE(main, nullptr);
    const HWND native = static_cast<const cWindowDescWin32*>(main->Desc())->Native;
    ASSERT_TRUE(run->RunMainLoopPass());
    const std::vector<std::string> drawn = {"BeginScene", "draws", "EndScene", "SwapChain::Present"};
    d3d9_host::ClearJournal();
    DrawUserInterfaceFrame({&ui});
    EXPECT_EQ(FrameCalls(), drawn);

    const struct {
        const char* why;
        std::function<void()> hide, show;
    } cases[] = {
        {"minimised", [&] { ShowWindow(native, SW_MINIMIZE); }, [&] { ShowWindow(native, SW_SHOW); }},
        {"inactive", [] { cWindowManagerWin32::SetFocusFlag(false); }, [] { cWindowManagerWin32::SetFocusFlag(true); }},
        {"closing", [&] { main->CloseRequested = 1; }, [&] { main->CloseRequested = 0; }},
    };
    for (const auto& c : cases) {
        c.hide();
        const float scroll = ui.tickerScroll;
        d3d9_host::ClearJournal();
        DrawUserInterfaceFrame({&ui});
        LoadingFrameStep loading;
        EXPECT_EQ(loading.Execute(), kTaskGoOn);
        EXPECT_EQ(FrameCalls(), std::vector<std::string>{}) << c.why;
        EXPECT_EQ(ui.tickerScroll, scroll) << c.why << ": the pages are not rendered";
        c.show();
    }

    d3d9_host::ClearJournal();
    LoadingFrameStep loading;
    EXPECT_EQ(loading.Execute(), kTaskGoOn);
    EXPECT_EQ(FrameCalls(), (std::vector<std::string>{"BeginScene", "EndScene", "SwapChain::Present"}))
        << "the loading screen's frame, with nothing in its 2D pass yet";
    EXPECT_EQ(d3d9_host::Errors(), std::vector<std::string>{}) << "strict mode";
}

}  // namespace
