#include "host/win32/event_wait.h"

#include "host/win32/computer_name.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

TEST(EventWait, AutoResetEventReleasesOneWaitOnTheSingleHandle)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(1, &event, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForMultipleObjects(1, &event, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(1, &event, FALSE, 0), WAIT_TIMEOUT) << "auto-reset";
    HANDLE two[2] = {event, event};
    EXPECT_EQ(WaitForMultipleObjects(2, two, FALSE, 0), WAIT_FAILED) << "one handle only";
    EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, L"named"), nullptr);
    CloseHandle(event);
}

TEST(ComputerName, SettingNamesTheComputerAndEmptyFails)
{
    setenv("ZARNITH_HOST_NET_COMPUTER_NAME", "RACER", 1);
    char name[512];
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(std::string(name), "RACER");
    EXPECT_EQ(size, 5u);

    char small[3];
    size = sizeof small;
    EXPECT_FALSE(GetComputerNameA(small, &size));
    EXPECT_EQ(size, 6u) << "room needed, terminator included";

    setenv("ZARNITH_HOST_NET_COMPUTER_NAME", "", 1);
    size = sizeof name;
    EXPECT_FALSE(GetComputerNameA(name, &size));
    unsetenv("ZARNITH_HOST_NET_COMPUTER_NAME");
}
