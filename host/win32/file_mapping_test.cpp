/*
 * Checks the single-instance lock within one process, across a forked child, and its refusals,
 * with XDG_RUNTIME_DIR pointed at a fresh folder per test so every lock file lands there.
 */
#include "host/win32/file_mapping.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileMappingTest : public testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/file_mapping_test_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        mFolder = folder;
        setenv("XDG_RUNTIME_DIR", folder, 1);
    }
    void TearDown() override
    {
        // Only Racer.lock is removed before rmdir, so the folder goes away only while the tests
        // use no other name.
        std::string lock = mFolder + "/Racer.lock";
        unlink(lock.c_str());
        rmdir(mFolder.c_str());
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::string mFolder;
};

HANDLE CreateNamed(const char* name)
{
    return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY | SEC_COMMIT, 0, 1, name);
}

TEST_F(FileMappingTest, SecondMappingOfANameReportsAlreadyExistsUntilTheFirstIsClosed)
{
    HANDLE first = CreateNamed("Racer");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);

    HANDLE second = CreateNamed("Racer");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);

    CloseHandle(first);
    HANDLE third = CreateNamed("Racer");
    EXPECT_EQ(GetLastError(), 0u) << "closing the first handle releases the name";
    CloseHandle(third);
}

TEST_F(FileMappingTest, MappingHeldByAnotherProcessReportsAlreadyExists)
{
    HANDLE held = CreateNamed("Racer");
    ASSERT_EQ(GetLastError(), 0u);
    // The child opens the lock file itself, so its flock conflicts with the lock the parent holds;
    // _exit skips the test framework's exit handling in the child, and the exit status carries the
    // result.
    pid_t child = fork();
    if (child == 0) {
        HANDLE mine = CreateNamed("Racer");
        _exit(mine != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CloseHandle(held);
}

TEST_F(FileMappingTest, MappingWithoutANameOrWithAFileFails)
{
    EXPECT_EQ(CreateNamed(""), nullptr);
    // nullptr is not INVALID_HANDLE_VALUE, so it counts as a file handle and the call returns
    // null.
    EXPECT_EQ(CreateFileMappingA(nullptr, nullptr, PAGE_READONLY, 0, 1, "Racer"), nullptr);
}

}
