#pragma once
// The application object on Windows: the message-pumping main loop, Steam, the user's
// language and region.

#include <cstdint>

#include "engine/core/app/stub.h"
#include "host/steam/steam_api.h"
#include "host/win32/win32_types.h"

// Translates and dispatches the thread's queued window messages; false when WM_QUIT came out.
bool DrainWindowMessages();

class cWin32Stub : public cStub {
    BRISOLT_CLASS(cWin32Stub, cStub);

public:
    // Registers the overlay callback.
    cWin32Stub();
    // Unregisters the overlay callback when it is registered.
    ~cWin32Stub() override;

    // The main loop, until WM_QUIT: once per frame, send WM_CLOSE to the main window when a
    // quit was requested (once per application object, so once per process), drain the
    // window messages, run the Steam callbacks when Steam is up, update every server. It
    // never sleeps.
    void Run() override;
    // The Steam game language when Steam is up and names one of the five languages, else the
    // primary language of the user's default language id.
    int GetLanguage() const override;
    // The user's country is the United States, Mexico or Canada.
    bool IsNorthAmericanRegion() const override;
    // The common shut-down, then Steam's when it was initialised.
    void Shutdown() override;

    HINSTANCE InstanceHandle = nullptr;
    uint8_t SteamInitialized = 0;       // online services read it before calling Steam

private:
    // Overlay shown: suspended; overlay hidden: resumed.
    class cOverlayCallback final : public cSteamCallback {
    public:
        explicit cOverlayCallback(cWin32Stub& owner) : m_owner(owner) {}
        void Run(void* payload) override;

    private:
        cWin32Stub& m_owner;
    };

    cOverlayCallback m_overlayCallback{*this};
    bool m_overlayCallbackRegistered = false;
    // Set when the main loop has sent WM_CLOSE for a quit request (a main window existed);
    // never reset. The process has one application object, so it sends at most one close.
    uint8_t m_closeSent = 0;
};
