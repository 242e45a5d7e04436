// The run as the player starts it, headless: the window manager opens the main window, the
// render platform makes the device for it, the 3D hub makes its servers, and closing the main
// window ends the run through the quit flow.

#include "engine/core/app/app_test_folder.h"
#include "engine/core/app/win_main.h"
#include "engine/render/platform/platform.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/steam/steam_api.h"
#include "host/win32/window_messages.h"
#include "host/win32/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void ExpectNoDeviceObjectLeft()
{
    for (int kind = 0; kind < int(eD3D9Kind::Count); ++kind)
        EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind(kind)), 0) << "objects of kind " << kind << " still live";
}

// A run that ends before its main loop leaves its main window to the end of the process, which
// destroys it; each test starts as a new process would, with none, so that the headless close
// goes to its own run's window.
void DestroyWindowsOfEarlierRuns()
{
    while (HWND window = win32_host::HeadlessMainWindow())
        DestroyWindow(window);
}

}  // namespace

TEST(RenderStartUp, TheRunMakesTheDeviceForTheMainWindowAndTheServersAndEndsWithZero)
{
    DestroyWindowsOfEarlierRuns();
    win32_host::SetQuitAfterFrames(3);
    cAppTestFolder folder;
    folder.WriteStubContent();
    steam_host::Reset();
    d3d9_host::ResetHost();

    EXPECT_EQ(wWinMain(nullptr, nullptr, u"", 0), 0);

    const auto devices = d3d9_host::JournalOf("CreateDevice");
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].arguments,
              "0, 1, ptr, 68, {1280x720, format 22, count 0, multisample 0/0, swap 1, windowed 1, autodepth 0/0, "
              "flags 0}");
    EXPECT_EQ(d3d9_host::CallCount("CheckDeviceFormat"), 1u) << "the alpha-to-coverage check";
    EXPECT_FALSE(cRIPlatformWDX9::DeviceCreationFailed());
    EXPECT_EQ(cRIPlatformWDX9::Current(), nullptr);
    ExpectNoDeviceObjectLeft();
    win32_host::SetQuitAfterFrames(0);
    steam_host::Reset();
    d3d9_host::ResetHost();
}

TEST(RenderStartUp, ADeviceThatCannotBeMadeEndsTheStartAndSaysWhy)
{
    DestroyWindowsOfEarlierRuns();
    cAppTestFolder folder;
    folder.WriteStubContent();
    steam_host::Reset();
    d3d9_host::ResetHost();
    d3d9_host::FailCreation(eD3D9Kind::Device);

    testing::internal::CaptureStderr();
    wWinMain(nullptr, nullptr, u"", 0);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(cRIPlatformWDX9::DeviceCreationFailed()) << "the program then exits with code 1";
    EXPECT_NE(said.find("Cannot start: the Direct3D 9 device cannot be created for the main window"),
              std::string::npos)
        << said;
    EXPECT_EQ(d3d9_host::CallCount("BeginScene"), 0u) << "no frame runs";
    ExpectNoDeviceObjectLeft();
    steam_host::Reset();
    d3d9_host::ResetHost();
}
