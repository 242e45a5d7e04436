/*
 * Runs the Windows main loop of the application object, ties the Steam overlay to its suspended
 * state and reads the user's language and country. The constructor registers the overlay callback,
 * which Steam invokes from SteamAPI_RunCallbacks inside Run, and the destructor unregisters it.
 * Shutdown runs the common shut-down before Steam's.
 */
#include "engine/core/app/win32_stub.h"

#include <cstring>

#include "engine/core/app/main_window.h"
#include "engine/core/object/stub_content.h"
#include "host/win32/locale.h"
#include "host/win32/window_messages.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cWin32Stub);

bool DrainWindowMessages()
{
    MSG message;
    // Removes every queued message. On WM_QUIT it stops at once: the quit itself is neither
    // translated nor dispatched, and any later messages stay queued.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

namespace {

// Steam language names and primary language ids, in language-number order from 1.
constexpr const char* kSteamLanguages[] = {"english", "french", "german", "italian", "spanish"};
constexpr LANGID kPrimaryLanguages[] = {9, 12, 7, 16, 10};

}

cWin32Stub::cWin32Stub()
{
    SteamAPI_RegisterCallback(&m_overlayCallback, kSteamOverlayActivatedCallback);
    m_overlayCallbackRegistered = true;
}

cWin32Stub::~cWin32Stub()
{
    if (m_overlayCallbackRegistered)
        SteamAPI_UnregisterCallback(&m_overlayCallback);
}

void cWin32Stub::cOverlayCallback::Run(void* payload)
{
    m_owner.SetSuspended(static_cast<const cSteamOverlayActivated*>(payload)->active != 0);
}

void cWin32Stub::Run()
{
    MSG message;
    // Peeking without removing makes sure the thread has a message queue before the loop starts.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    for (;;) {
        // A quit requested while no main window exists stays pending. m_closeSent is set only
        // after a close was actually sent, so a later frame or a later Run tries again.
        if (IsQuitRequested() && !m_closeSent) {
            if (HWND mainWindow = GetMainWindowHandle()) {
                SendMessageA(mainWindow, WM_CLOSE, 0, 0);
                m_closeSent = 1;
            }
        }
        if (!DrainWindowMessages())
            return;
        if (SteamInitialized)
            SteamAPI_RunCallbacks();
        cStub::Run();
    }
}

int cWin32Stub::GetLanguage() const
{
    cSteamApps* apps = SteamInitialized ? SteamApps() : nullptr;
    if (apps != nullptr) {
        const char* language = apps->GetCurrentGameLanguage();
        for (int i = 0; i < 5; ++i) {
            if (std::strcmp(language, kSteamLanguages[i]) == 0)
                return i + 1;
        }
    }
    // Keeps the low ten bits, the primary language. For example, 0x80A becomes 0x0A (10), which is
    // found at index 4, so 5 is returned.
    LANGID primary = GetUserDefaultLangID() & 0x3FF;
    for (int i = 0; i < 5; ++i) {
        if (primary == kPrimaryLanguages[i])
            return i + 1;
    }
    return 0;
}

bool cWin32Stub::IsNorthAmericanRegion() const
{
    char country[85] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVCTRYNAME, country, sizeof(country));
    if (std::strlen(country) != 3)
        return false;
    return std::strcmp(country, "USA") == 0 || std::strcmp(country, "MEX") == 0 ||
           std::strcmp(country, "CAN") == 0;
}

void cWin32Stub::Shutdown()
{
    cStub::Shutdown();
    if (SteamInitialized)
        SteamAPI_Shutdown();
}
