#include "host/win32/event.h"

#include <gtest/gtest.h>

namespace {

// Waits in these tests end after this long, so that a fault fails a test instead of hanging it.
constexpr DWORD kTestTimeout = 20000;

TEST(Events, AutoResetReleasesOneWaitPerSetAndManualResetStaysSignalled)
{
    struct Case {
        BOOL manualReset;
        DWORD secondWait;
        const char* why;
    };
    const Case cases[] = {
        {FALSE, WAIT_TIMEOUT, "the first wait consumed the signal"},
        {TRUE, WAIT_OBJECT_0, "signalled until reset"},
    };
    for (const Case& c : cases) {
        HANDLE event = CreateEvent(nullptr, c.manualReset, FALSE, nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "initially non-signalled";
        EXPECT_EQ(SetEvent(event), TRUE);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << c.why;
        EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait) << c.why;
        EXPECT_EQ(ResetEvent(event), TRUE);
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << c.why;
        EXPECT_EQ(CloseHandle(event), TRUE);
    }
}

DWORD SetLater(void* event)
{
    SetEvent(event);
    return 0;
}

TEST(Events, WaitWithoutEndReturnsOnceAnotherThreadSets)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, SetLater, event, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, kTestTimeout), WAIT_OBJECT_0);
    WaitForSingleObject(thread, kTestTimeout);
    CloseHandle(thread);
    CloseHandle(event);
}

TEST(Events, NamedEventsAndHandlesOfOtherKindsAreRefused)
{
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "name"), nullptr);
    EXPECT_EQ(SetEvent(nullptr), FALSE);
    EXPECT_EQ(SetEvent(GetCurrentThread()), FALSE);
    EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_FAILED);
}

}  // namespace
