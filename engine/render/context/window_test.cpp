/*
 * Tests windows on the win32_host test calls with a render queue whose journal records each
 * executed command: rendering with and without a scene or camera, titles, children refusing to
 * close, hiding and showing, docking, context creation and resizing, and the UI system's set-up of
 * the main window. WindowFixture makes the queue after the base set-up; its tear-down clears the
 * context factory and shuts the manager down while the queue still exists, then deletes the queue
 * before the base tear-down. Tests that need contexts install a cTest3DEngine as the current
 * factory, and TearDown always clears it.
 */
#include "engine/platform/window/window.h"

#include "engine/core/object/local_settings.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/ui_system.h"
#include "engine/platform/window/window_test_support.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <algorithm>
#include <string>
#include <vector>

// A window whose close is always refused.
class cRefusingWindow : public cWindow {
    BRISOLT_CLASS(cRefusingWindow, cWindow);

public:
    // Because this child refuses, a parent that asks its children first refuses too.
    bool RequestClose() override { return false; }
};
BRISOLT_REGISTER_CLASS(cRefusingWindow);

namespace {

// A context whose handle cell is one of the test engine's.
class cTestContext : public c3DContextBase {
public:
    // Setting m_cell directly makes RenderCell return a cell owned by the test engine.
    explicit cTestContext(cRIHandleCell* cell) { m_cell = cell; }
};

// A 3D engine whose contexts name cells of its own, one each.
class cTest3DEngine : public c3DContextFactory {
public:
    c3DContextBase* CreateContext(cObject*, const c3DContextDesc& desc) override
    {
        // After eight contexts the engine returns null, so a window made later would get no
        // context.
        if (made == kCells)
            return nullptr;
        // made++ gives each context its own cell from the engine's array, so the engine must
        // outlive the contexts that point into it.
        auto* context = new (5) cTestContext(&cells[made++]);
        context->AddRef();
        context->Desc = desc;
        return context;
    }
    static constexpr uint32_t kCells = 8;
    cRIHandleCell cells[kCells] = {};
    uint32_t made = 0;
};

// The fixture with a render queue in single-threaded mode and a journal of its commands.
class WindowFixture : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        queue = new (5) cRC3DToRI();
        // Starting the journal here means every test sees only the commands its own windows queue.
        queue->Journal().Start(true);
    }
    void TearDown() override
    {
        c3DContextFactory::SetCurrent(nullptr);
        manager.Shutdown();
        delete queue;
        WindowManagerFixture::TearDown();
    }
    std::vector<std::string> Commands()
    {
        queue->RecoverDevice();
        return queue->Journal().Commands();
    }

    cRC3DToRI* queue = nullptr;
};

namespace {

// What the scene renderer was last asked to draw.
struct cDrawRequest {
    // Every field is overwritten by each draw; count tells how many draws happened since the last
    // reset.
    cObject* scene = nullptr;
    cObject* cameras[4] = {};
    c3DContextBase* context = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
};
// Kept global because the renderer hook is a plain function pointer with no place for the test's
// own state.
cDrawRequest g_drawn;

void RecordDraw(cObject* scene, cObject* const cameras[4], c3DContextBase* context, int32_t width, int32_t height)
{
    g_drawn.scene = scene;
    // All four camera slots are copied; slots the window did not fill arrive as null.
    std::copy_n(cameras, 4, g_drawn.cameras);
    g_drawn.context = context;
    g_drawn.width = width;
    g_drawn.height = height;
    ++g_drawn.count;
}

}  // namespace

TEST_F(WindowFixture, AWindowWithASceneAndACameraDrawsThroughTheSceneRenderer)
{
    cWindow* window = Make("main");
    window->Width = 800;
    window->Height = 600;
    cObject scene;
    cObject camera;
    SetWindowSceneRenderer(RecordDraw);
    // g_drawn persists between tests, so it is cleared before the renders that are counted.
    g_drawn = {};
    window->SetScene(&scene);
    window->Render();
    // With a scene but no camera the window clears instead of drawing; this first render is the
    // one ExecClear the journal shows later.
    EXPECT_EQ(g_drawn.count, 0) << "no camera: cleared instead";
    window->SetView(&camera);
    window->Render();
    // Unset before the ASSERT below, so a failing assertion that returns early does not leave the
    // hook set for later tests.
    SetWindowSceneRenderer(nullptr);
    ASSERT_EQ(g_drawn.count, 1);
    EXPECT_EQ(g_drawn.scene, &scene);
    EXPECT_EQ(g_drawn.cameras[0], &camera);
    EXPECT_EQ(g_drawn.cameras[1], nullptr);
    EXPECT_EQ(g_drawn.context, window->Context());
    EXPECT_EQ(g_drawn.width, 800);
    EXPECT_EQ(g_drawn.height, 600);
    // Exactly one clear: only the camera-less render queued one, and the render that drew queued
    // none.
    EXPECT_EQ(queue->Journal().Commands(), std::vector<std::string>{"cRC3DToRI::ExecClear"});
    // Detached before the local scene goes out of scope, so the window holds no pointer to it.
    window->SetScene(nullptr);
}

TEST_F(WindowFixture, AWindowWithoutASceneClearsToOpaqueBlackEveryRender)
{
    cWindow* window = Make("main");
    window->Render();
    window->Render();
    const auto entries = queue->Journal().Entries();
    // Two renders without a scene give two clear entries.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.command, "cRC3DToRI::ExecClear");
        const auto clear = entry.PayloadAs<cRIClearRecord>();
        EXPECT_EQ(clear.flags, 1u);
        // Alpha 1 with red 0 is the opaque black both clears must carry, with depth and stencil
        // zero.
        EXPECT_EQ(clear.colour[3], 1.0f);
        EXPECT_EQ(clear.colour[0], 0.0f);
        EXPECT_EQ(clear.depth, 0.0f);
        EXPECT_EQ(clear.stencil, 0u);
    }
}

TEST_F(WindowFixture, TheTitleShowsThePrefixAndTheTitleWhenBothAreSet)
{
    cWindow* window = Make("main");
    struct Case {
        const char* prefix;     // null: set only the title
        const char* title;
        const char* expected;
        const char* why;
    };
    // Cases run in order and state carries over: the prefix set by the second case still shows in
    // the third, and the fourth's empty prefix leaves only its title.
    const Case cases[] = {
        {nullptr, "Race", "Race", "an empty prefix shows the title alone"},
        {"Zarnith", nullptr, "Zarnith - Race", "prefix, \" - \", title"},
        {nullptr, "", "Zarnith", "an empty title shows the prefix alone"},
        {"", "Lap 2", "Lap 2", "the prefix emptied again"},
    };
    for (const Case& c : cases) {
        // The same string is reused for the prefix and then the title within one case.
        cString text;
        if (c.prefix != nullptr) {
            text.AssignLiteral(c.prefix);
            window->SetTitlePrefix(text);
        }
        if (c.title != nullptr) {
            text.AssignLiteral(c.title);
            window->SetTitle(text);
        }
        // Sixty-four characters hold the longest expected title with room to spare.
        char native[64];
        GetWindowTextA(Native(window), native, sizeof native);
        EXPECT_STREQ(native, c.expected) << c.why;
    }
}

TEST_F(WindowFixture, ARefusingChildKeepsItsParentOpenAndRegistered)
{
    cWindow* parent = Make("main");
    Make("child", parent, 0, "cRefusingWindow");
    cWindow* willing = Make("other");
    Make("willing child", willing);
    // The parent refuses because its child refuses, and no close request is recorded on it.
    EXPECT_FALSE(parent->RequestClose());
    EXPECT_EQ(parent->CloseRequested, 0);
    EXPECT_TRUE(willing->RequestClose());
    manager.GetMainWindow();
    // Update unregisters windows whose close went through, which removes the willing window but
    // not the parent.
    manager.Update();
    EXPECT_EQ(manager.Windows().IndexOf(willing), -1) << "a window whose children agree is unregistered";
    EXPECT_GE(manager.Windows().IndexOf(parent), 0);
}

TEST_F(WindowFixture, HidingAParentHidesItsChildrenAndShowingWithoutActivationOnlyRepositions)
{
    cWindow* parent = Make("main");
    cWindow* child = Make("child", parent);
    parent->Hide();
    // Hiding the parent hides the child too, and both end with HWND_NOTOPMOST as the last
    // insert-after and their Hidden flag set.
    for (cWindow* window : {parent, child}) {
        win32_host::cWindowState state;
        ASSERT_TRUE(win32_host::WindowState(Native(window), &state));
        EXPECT_FALSE(state.visible);
        EXPECT_EQ(state.lastInsertAfter, HWND_NOTOPMOST);
        EXPECT_EQ(window->Hidden, 1);
    }
    // Showing without activation repositions the child with SWP_NOACTIVATE and no show flag, yet
    // clears its Hidden flag.
    parent->Show(false);
    win32_host::cWindowState state;
    ASSERT_TRUE(win32_host::WindowState(Native(child), &state));
    EXPECT_EQ(state.lastPositionFlags, SWP_NOACTIVATE | SWP_NOCOPYBITS);
    EXPECT_EQ(child->Hidden, 0);
    // Showing with activation adds SWP_SHOWWINDOW for the parent.
    parent->Show(true);
    ASSERT_TRUE(win32_host::WindowState(Native(parent), &state));
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.lastPositionFlags, SWP_SHOWWINDOW | SWP_NOCOPYBITS);

    // SetWidth and SetX change only the description; the native width stays at the 300 the window
    // was made with.
    child->SetWidth(99);
    child->SetX(7);
    EXPECT_EQ(child->Desc()->Width, 99);
    EXPECT_EQ(child->Desc()->X, 7);
    ASSERT_TRUE(win32_host::WindowState(Native(child), &state));
    EXPECT_EQ(state.rect.right - state.rect.left, 300) << "the native window is not touched";
}

TEST_F(WindowFixture, DockingHidesIntoTheParentAndUndockingShowsAgainOnce)
{
    cWindow* parent = Make("main");
    cWindow* panel = Make("panel");
    // Docking hides the panel, makes the target its parent and leaves the parent active.
    panel->DockInto(parent);
    EXPECT_EQ(panel->Desc()->Hidden, 1);
    EXPECT_EQ(panel->ParentWindow(), parent);
    EXPECT_FALSE(IsWindowVisible(Native(panel)));
    EXPECT_EQ(GetActiveWindow(), Native(parent));
    panel->Undock();
    EXPECT_EQ(panel->Desc()->Hidden, 0);
    EXPECT_EQ(panel->ParentWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Native(panel)));
    win32_host::cWindowState before;
    win32_host::WindowState(Native(panel), &before);
    // A second Undock is checked through the host's update counter, which must not move.
    panel->Undock();
    win32_host::cWindowState after;
    win32_host::WindowState(Native(panel), &after);
    EXPECT_EQ(after.updates, before.updates) << "undocking an undocked window does nothing";
}

TEST_F(WindowFixture, ResizingAContextQueuesItsNewSizeAndWaitsForTheQueue)
{
    cTest3DEngine engine;
    // Must be set before Init, which creates the window's context through the current factory.
    c3DContextFactory::SetCurrent(&engine);
    cWindow* window = Make("main");
    window->Init();
    ASSERT_NE(window->Context(), nullptr);
    EXPECT_EQ(window->Views().Count(), 4);
    const c3DContextDesc& desc = window->Context()->Desc;
    EXPECT_EQ(desc.width, 300);
    EXPECT_EQ(desc.colourFormat, 2) << "X8R8G8B8";
    EXPECT_EQ(desc.multiSampleType, 0);
    EXPECT_EQ(desc.multiSampleQuality, 0);
    EXPECT_EQ(desc.backBufferCount, 0);
    EXPECT_EQ(desc.window, Native(window));
    EXPECT_EQ(desc.windowed, 1);
    EXPECT_EQ(desc.depthWanted, 1);
    EXPECT_EQ(desc.depthDiscard, 1);
    EXPECT_EQ(desc.depthFormat, 23) << "D24S8";
    EXPECT_EQ(desc.scales[3], 1.0f);
    EXPECT_STREQ(desc.layerFile.CStr(), "default.layer");

    struct Case {
        int32_t width;
        int32_t height;
        bool resize;
        bool queued;
        const char* why;
    };
    // Traced in order: 640x480 is new and queued; the same size again queues nothing; 800x600
    // without the resize flag still moves and sizes the native window to 800 but queues nothing,
    // so the context's description keeps 640.
    const Case cases[] = {
        {640, 480, true, true, "a new size is queued"},
        {640, 480, true, false, "the same size is not"},
        {800, 600, false, false, "nor without the resize flag"},
    };
    for (const Case& c : cases) {
        // Restarted for each case so the entries below belong to that case alone.
        queue->Journal().Start(true);
        EXPECT_TRUE(window->SetRect(5, 6, c.width, c.height, c.resize)) << c.why;
        // SetRect returns only after the queue has emptied, so any queued resize has already run.
        EXPECT_TRUE(queue->IsEmpty()) << c.why;
        const auto entries = queue->Journal().Entries();
        ASSERT_EQ(entries.size(), c.queued ? 1u : 0u) << c.why;
        if (c.queued) {
            const auto record = entries[0].PayloadAs<cRISetContextSizeRecord>();
            // The record names the context by its render cell, the cell the test engine handed it.
            EXPECT_EQ(record.context, window->Context()->RenderCell()) << c.why;
            EXPECT_EQ(record.width, c.width) << c.why;
        }
        EXPECT_EQ(window->Width, c.width) << c.why;
        EXPECT_EQ(window->Desc()->X, 5) << c.why;
        RECT rect;
        GetWindowRect(Native(window), &rect);
        EXPECT_EQ(rect.right - rect.left, c.width) << c.why;
    }
    EXPECT_EQ(window->Context()->Desc.width, 640);
}

TEST_F(WindowFixture, TheUISystemGivesTheMainWindowItsLayerFileAndHandsItToTheMainTarget)
{
    cTest3DEngine engine;
    c3DContextFactory::SetCurrent(&engine);
    cLocalSettings settings;
    cMainTarget target;
    manager.Init();
    struct Case {
        bool disableHDR;
        const char* layerFile;
    };
    // Each case builds a fresh cUISystem on the same manager: DisableHDR off gives normal.layer,
    // on gives modelviewer.layer.
    for (const Case& c : {Case{false, "normal.layer"}, Case{true, "modelviewer.layer"}}) {
        settings.DisableHDR = c.disableHDR;
        cUISystem ui;
        ui.Init();
        cWindow* main = manager.GetMainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_STREQ(main->LayerFile.CStr(), c.layerFile);
        ASSERT_NE(main->Context(), nullptr);
        EXPECT_STREQ(main->Context()->LayerFile.CStr(), c.layerFile);
        EXPECT_EQ(target.MainWindow(), main);
        EXPECT_EQ(target.Layer(), main->Context());
        EXPECT_EQ(manager.ActiveWindow(), main);
    }
    // The second Init reused the main window's context, so only one was ever made.
    EXPECT_EQ(engine.made, 1u) << "a window with a context keeps it";
    cWindow* later = Make("later");
    // A window made outside the UI system gets the default layer file.
    EXPECT_STREQ(later->LayerFile.CStr(), "default.layer");
}

TEST_F(WindowFixture, WithoutAMainWindowTheUISystemDoesNothingAndTheFirstUpdateQuits)
{
    cMainTarget target;
    // Window creation fails, so Init leaves no main window and the UI system has nothing to hand
    // to the target.
    win32_host::FailWindowCreation(1);
    manager.Init();
    cUISystem ui;
    ui.Init();
    EXPECT_EQ(target.MainWindow(), nullptr);
    manager.Update();
    // Pump returning 0 after the first Update is the quit the test expects.
    EXPECT_EQ(Pump(), 0);
}

}  // namespace
