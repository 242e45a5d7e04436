/*
 * Checks that CloseHandle destroys a real object once and returns FALSE for handles that name
 * none.
 */
#include "host/win32/handle.h"

#include <gtest/gtest.h>

#include "host/win32/threads.h"

namespace {

// Counts its destructions through the pointer, so the test sees the delete that CloseHandle makes
// through cHostObject's virtual destructor.
struct cCountedObject final : cHostObject {
    explicit cCountedObject(int* destroyed) : destroyed(destroyed) {}
    ~cCountedObject() override { ++*destroyed; }
    int* destroyed;
};

TEST(Handles, CloseDestroysTheObjectAndIgnoresHandlesThatNameNone)
{
    int destroyed = 0;
    EXPECT_EQ(CloseHandle(new cCountedObject(&destroyed)), TRUE);
    EXPECT_EQ(destroyed, 1);

    struct Case {
        HANDLE handle;
        const char* why;
    };
    const Case cases[] = {
        {nullptr, "null"},
        {INVALID_HANDLE_VALUE, "INVALID_HANDLE_VALUE"},
        {GetCurrentProcess(), "the current process's pseudo handle"},
        {GetCurrentThread(), "the current thread's pseudo handle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloseHandle(c.handle), FALSE) << c.why;
}

}
