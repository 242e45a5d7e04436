#include "host/win32/critical_section.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CriticalSection, TheHolderMayEnterAgainAndLeavesOncePerEntry)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);

    bool entered = false;
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    other.join();
    EXPECT_TRUE(entered) << "a section left as often as entered is free for another thread";
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, ExcludesOtherThreadsWhileHeld)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            EnterCriticalSection(&section);
            counter = counter + 1;
            LeaveCriticalSection(&section);
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000) << "no increment may be lost between the two threads";
    DeleteCriticalSection(&section);
}

}
