/*
 * Tests the Windows application object against the Steam and Win32 host doubles: language choice,
 * the region check, overlay suspension and the order of work in one frame of Run. Run never
 * returns on its own, so each loop test ends it by getting a WM_QUIT into the thread queue. That
 * quit comes either from a server's update or from the main window's destroy after a close.
 */
#include "engine/core/app/win32_stub.h"

#include <gtest/gtest.h>
#include <vector>

#include "engine/core/app/main_window.h"
#include "engine/core/object/stub_content.h"
#include "host/steam/steam_api.h"
#include "host/win32/locale.h"
#include "host/win32/window_messages.h"

namespace {

void DiscardThreadMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class Win32StubTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with fresh Steam state and an empty thread queue, so a WM_QUIT left by
        // an earlier test cannot end a loop early.
        steam_host::Reset();
        DiscardThreadMessages();
    }
    void TearDown() override
    {
        DiscardThreadMessages();
        steam_host::Reset();
        // Puts the user language id and country back to fixed values for the next test.
        win32_host::SetUserLanguageId(0x409);
        win32_host::SetUserCountry("USA");
    }
};

TEST_F(Win32StubTest, LanguageComesFromSteamWhenItNamesOneElseFromTheSystem)
{
    struct Case {
        bool steamUp;
        const char* steamLanguage;
        LANGID systemLanguage;
        int expected;
        const char* why;
    };
    // For the unknown Steam name the fallback masks 0x40A to 10, found at index 4, giving 5. 0x411
    // masks to 17, which matches none, so the result is 0.
    const Case cases[] = {
        {true, "german", 0x40C, 3, "Steam's german wins over a French system"},
        {true, "english", 0x407, 1, "Steam's english wins over a German system"},
        {true, "french", 0x409, 2, "french"},
        {true, "italian", 0x409, 4, "italian"},
        {true, "spanish", 0x409, 5, "spanish"},
        {true, "polish", 0x40A, 5, "an unknown Steam language falls back to the Spanish system"},
        {true, "German", 0x409, 1, "the Steam name is compared case-sensitively"},
        {false, "german", 0x410, 4, "without Steam the Italian system decides"},
        {false, "german", 0x80A, 5, "the sublanguage is ignored: Spanish (Mexico)"},
        {false, "german", 0x411, 0, "Japanese is none of the five"},
    };
    for (const Case& c : cases) {
        steam_host::SetGameLanguage(c.steamLanguage);
        win32_host::SetUserLanguageId(c.systemLanguage);
        // Steam is initialised for every case, so SteamInitialized alone decides whether
        // GetLanguage asks it.
        ASSERT_TRUE(SteamAPI_Init());
        cWin32Stub application;
        application.SteamInitialized = c.steamUp ? 1 : 0;
        EXPECT_EQ(application.GetLanguage(), c.expected) << c.why;
    }
}

TEST_F(Win32StubTest, NorthAmericaIsExactlyTheUnitedStatesMexicoAndCanada)
{
    struct Case {
        const char* country;
        bool expected;
    };
    const Case cases[] = {
        {"USA", true}, {"MEX", true}, {"CAN", true}, {"FRA", false},
        {"US", false}, {"USAX", false}, {"usa", false}, {"", false},
    };
    for (const Case& c : cases) {
        win32_host::SetUserCountry(c.country);
        cWin32Stub application;
        EXPECT_EQ(application.IsNorthAmericanRegion(), c.expected) << "country [" << c.country << "]";
    }
}

TEST_F(Win32StubTest, OverlayCallbackSuspendsAndResumesOnlyWhileRegistered)
{
    ASSERT_TRUE(SteamAPI_Init());
    {
        cWin32Stub application;
        // Posting only queues the event. SteamAPI_RunCallbacks delivers it to the registered
        // overlay callback, which sets Suspended.
        steam_host::PostOverlayActivated(true);
        SteamAPI_RunCallbacks();
        EXPECT_EQ(application.Suspended, 1);
        steam_host::PostOverlayActivated(false);
        SteamAPI_RunCallbacks();
        EXPECT_EQ(application.Suspended, 0);
    }
    // Counts the registrations after the application was destroyed at the end of the block.
    EXPECT_EQ(steam_host::RegisteredCallbackCount(kSteamOverlayActivatedCallback), 0)
        << "the destructor unregisters the callback";
}

std::vector<UINT>& MainWindowMessages()
{
    // Static so that the window procedure, which has no context, can record into it. Each test
    // clears it first.
    static std::vector<UINT> messages;
    return messages;
}

// Behaves like the window manager's main window: a close ends the loop.
LRESULT MainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MainWindowMessages().push_back(message);
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A server whose first update ends the loop.
class cQuittingServer : public cStubContent {
public:
    void Update() override
    {
        ++updates;
        // The quit lands in the thread queue and is seen by the next frame's drain.
        PostQuitMessage(0);
    }
    int updates = 0;
};

TEST_F(Win32StubTest, FrameDrainsWindowMessagesRunsSteamCallbacksThenUpdatesServers)
{
    HWND window = win32_host::CreateHeadlessWindow(MainWindowProcedure);
    MainWindowMessages().clear();
    ASSERT_TRUE(SteamAPI_Init());
    auto* server = new cQuittingServer;
    cWin32Stub application;
    application.SteamInitialized = 1;
    application.Content.Instances.PushBack(server);
    PostMessageA(window, WM_USER, 0, 0);
    steam_host::PostOverlayActivated(true);

    // Frame one dispatches WM_USER, runs the callbacks (overlay shown, so suspended) and updates
    // the server, which posts a quit. Frame two's drain meets WM_QUIT and returns before a second
    // update.
    application.Run();
    EXPECT_EQ(MainWindowMessages(), (std::vector<UINT>{WM_USER}));
    EXPECT_EQ(application.Suspended, 1) << "the overlay callback ran inside the loop";
    EXPECT_EQ(server->updates, 1) << "the quit posted by the first update ends the second frame";
    DestroyWindow(window);
}

// The quitting server ends a loop that sent no close, so that a missing close fails the test
// instead of looping forever.
TEST_F(Win32StubTest, QuitRequestsSendOneCloseToTheMainWindowAndTheLoopEndsOnQuit)
{
    MainWindowMessages().clear();
    HWND mainWindow = win32_host::CreateHeadlessWindow(MainWindowProcedure);
    SetMainWindowHandle(mainWindow);
    auto* server = new cQuittingServer;
    cWin32Stub application;
    application.Content.Instances.PushBack(server);
    // Two requests still produce only one WM_CLOSE, because the first frame sets m_closeSent.
    application.RequestQuit();
    application.RequestQuit();
    // SendMessageA runs the window procedure at once: the close destroys the window, and the
    // destroy posts WM_QUIT. The same frame's drain then returns before the server is updated.
    application.Run();
    SetMainWindowHandle(nullptr);
    EXPECT_EQ(MainWindowMessages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(server->updates, 0) << "the close's WM_QUIT ends the first frame";

    HWND second = win32_host::CreateHeadlessWindow(MainWindowProcedure);
    SetMainWindowHandle(second);
    application.RequestQuit();
    // m_closeSent stays set, so this run sends nothing and ends only through the server's quit.
    application.Run();
    SetMainWindowHandle(nullptr);
    EXPECT_EQ(MainWindowMessages().size(), 2u) << "a later loop of the same application sends no second close";
    EXPECT_TRUE(IsWindow(second));
    DestroyWindow(second);
}

// A quit requested while no main window exists is kept until one does.
TEST_F(Win32StubTest, QuitBeforeTheMainWindowExistsClosesItOnceItIsThere)
{
    MainWindowMessages().clear();
    auto* server = new cQuittingServer;
    cWin32Stub application;
    application.Content.Instances.PushBack(server);
    application.RequestQuit();
    application.Run();
    EXPECT_EQ(server->updates, 1) << "no window, no close: the server's quit ends the loop";

    SetMainWindowHandle(win32_host::CreateHeadlessWindow(MainWindowProcedure));
    // The quit is still requested and no close has been sent yet, so the first frame closes this
    // window. Its WM_QUIT ends the loop before the server's second update.
    application.Run();
    SetMainWindowHandle(nullptr);
    EXPECT_EQ(MainWindowMessages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(server->updates, 1);
}

}
