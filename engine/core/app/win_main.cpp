/*
 * Starts and stops the process on Windows. It brings up Steam, claims a named single-instance
 * lock, then creates, runs and releases the application, saving power settings and hiding the
 * cursor around the run. Each early exit releases the application data object and any handle
 * opened so far before returning its exit code.
 */
#include "engine/core/app/win_main.h"

#include <cstdio>

#include "engine/core/app/app_data.h"
#include "engine/core/app/power_settings.h"
#include "engine/core/app/win32_stub.h"
#include "engine/core/text/string.h"
#include "host/steam/steam_api.h"
#include "host/win32/cursor.h"
#include "host/win32/file_mapping.h"
#include "host/win32/message_box.h"

namespace {

void IgnoreSteamWarning(int, const char*) {}

// A second copy finds the name's mapping already made. Null when this copy may run.
HANDLE ClaimSingleInstance(bool* alreadyRunning)
{
    // A one-byte mapping in the paging file, named after the application. GetLastError read right
    // after the call reports a name already taken. The handle stays open until wWinMain ends,
    // which keeps the name claimed.
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY | SEC_COMMIT, 0, 1, ApplicationName());
    *alreadyRunning = mapping == nullptr || GetLastError() == ERROR_ALREADY_EXISTS;
    return mapping;
}

void HideCursor()
{
    // ShowCursor returns the display counter after changing it. Starting from 0, the loop stops at
    // -1 and the extra call leaves -2; RestoreCursor raises it back to 1.
    while (ShowCursor(FALSE) >= 0) {
    }
    ShowCursor(FALSE);
}

void RestoreCursor()
{
    while (ShowCursor(TRUE) < 1) {
    }
    ClipCursor(nullptr);
}

}

const char* ApplicationName()
{
    const cAppData* data = cAppData::GetInstance();
    return data != nullptr ? data->Name() : "UNNAMED APP";
}

int RunApplication(cStub& application)
{
    bool started = application.InitApplication();
    // Read right after InitApplication, so a start refused because of a quit request exits with 0
    // rather than kExitStartFailed.
    bool quitDuringStart = !started && application.IsQuitRequested();
    if (started) {
        application.NotifyServersOnRun();
        application.Run();
        application.NotifyServersOnRun();
    }
    application.Shutdown();
    return started || quitDuringStart ? 0 : kExitStartFailed;
}

int wWinMain(HINSTANCE instance, HINSTANCE, const char16_t* commandLine, int)
{
    // Made first so that ApplicationName, which names the lock below, has the data object's name.
    cAppData::GetInstance();
    if (!SteamAPI_Init()) {
        cAppData::ReleaseInstance();
        return kExitSteamUnavailable;
    }
    SteamClient()->SetWarningMessageHook(IgnoreSteamWarning);
    SteamUtils()->SetOverlayNotificationPosition(kSteamNotificationTopRight);

    bool alreadyRunning = false;
    HANDLE singleInstance = ClaimSingleInstance(&alreadyRunning);
    if (alreadyRunning) {
        CloseHandle(singleInstance);
        MessageBoxA(nullptr, "Application is already running.", "WARNING", MB_OK);
        cAppData::ReleaseInstance();
        return kExitAlreadyRunning;
    }

    cWin32Stub* application = new cWin32Stub;
    if (application == nullptr) {
        std::fprintf(stderr, "Cannot start: no memory for the application\n");
        CloseHandle(singleInstance);
        cAppData::ReleaseInstance();
        return kExitStartFailed;
    }
    // This reference is dropped by the Release at the end.
    application->AddRef();
    application->InstanceHandle = instance;
    application->SteamInitialized = 1;

    cString line;
    cStringW(commandLine != nullptr ? commandLine : u"").ToUTF8(line);
    line.Trim();
    SavePowerSettings();
    HideCursor();
    application->SplitCommandLine(line);

    int exitCode = RunApplication(*application);

    RestorePowerSettings();
    RestoreCursor();
    CloseHandle(singleInstance);
    line.ClearRelease();
    application->Release();
    return exitCode;
}
