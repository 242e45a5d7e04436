/*
 * Tests the file interface against real files in a fresh /tmp folder per test: path separators and
 * the lower-case fallback, share-mode conflicts between open handles, reading and seeking on a
 * read-only handle, time conversion and comparison, and attributes of files and folders. The
 * table-driven tests run every case through one loop that streams the path or reason into failure
 * messages and closes its handles before the next case.
 */
#include "host/win32/file_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Gives every test its own folder from mkdtemp, kept in m_root; TearDown removes it with
// everything the test made in it.
class FileApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brisolt_file_api_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_root + "'").c_str()); }

    // Writes text to a file under m_root and returns its path; the temporary stream closes at the
    // end of the statement, so the file is complete before the path is returned. Folders in the
    // name must already exist.
    std::string Make(const std::string& name, const std::string& text)
    {
        std::string path = m_root + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    std::string m_root;
};

HANDLE OpenRead(const std::string& path, DWORD share = FILE_SHARE_READ)
{
    return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Splits a 64-bit tick count into FILETIME's two words, e.g. 1 << 32 gives low word 0 and high
// word 1.
FILETIME Ticks(uint64_t ticks)
{
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

}  // namespace

TEST_F(FileApiTest, PathsTakeEitherSeparatorAndFallBackToLowerCase)
{
    ASSERT_EQ(system(("mkdir -p '" + m_root + "/data' '" + m_root + "/Upper'").c_str()), 0);
    Make("data/car.bin", "car");
    Make("Upper/car.bin", "car");
    Make("data/Mixed.bin", "mixed");
    // Upper/CAR.bin opens because Upper exists as given and only the name below it is lowered to
    // car.bin; DATA/Car.BIN finds no DATA, so everything below m_root becomes data/car.bin;
    // MIXED.bin lowers to mixed.bin, which is absent, and Mixed.bin is not tried.
    struct Case {
        std::string path;
        DWORD error;    // 0: opens
        const char* why;
    } cases[] = {
        {m_root + "/data/car.bin", 0, "as given"},
        {m_root + "\\data\\car.bin", 0, "'\\' separators"},
        {m_root + "/DATA/Car.BIN", 0, "upper case falls back to the lower-case name"},
        {m_root + "/data/Mixed.bin", 0, "a mixed-case name as given"},
        {m_root + "/Upper/CAR.bin", 0, "folders that exist as given keep their case"},
        {m_root + "/data/MIXED.bin", ERROR_FILE_NOT_FOUND, "the fallback is all lower case, not any case"},
        {m_root + "/data/none.bin", ERROR_FILE_NOT_FOUND, "missing file"},
        {m_root + "/data/car.bin/x", ERROR_PATH_NOT_FOUND, "a file used as a folder"},
        {m_root + "/data", ERROR_ACCESS_DENIED, "a folder is not opened"},
    };
    for (const Case& c : cases) {
        HANDLE file = OpenRead(c.path);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.error == 0) << c.path << ": " << c.why;
        if (file == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), c.error) << c.path << ": " << c.why;
        }
        // CloseHandle destroys nothing for INVALID_HANDLE_VALUE, so every result is closed without
        // a check.
        CloseHandle(file);
    }
}

TEST_F(FileApiTest, ShareModesOfOpenHandlesDecide)
{
    std::string path = Make("shared.bin", "x");
    struct Case {
        DWORD heldShare;
        DWORD access;
        DWORD share;
        bool opens;
        const char* why;
    } cases[] = {
        {FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true, "readers sharing reading"},
        {0, GENERIC_READ, FILE_SHARE_READ, false, "the holder shares nothing"},
        {FILE_SHARE_READ, GENERIC_READ, 0, false, "the newcomer will not share with a reader"},
        {FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false, "writing not shared by the holder"},
        {FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true, "writing shared"},
    };
    // Each case closes both handles before the next, so only the held handle of the current case
    // counts against the second open.
    for (const Case& c : cases) {
        HANDLE held = OpenRead(path, c.heldShare);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        HANDLE second = CreateFileA(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens) << c.why;
        if (!c.opens) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << c.why;
        }
        CloseHandle(second);
        CloseHandle(held);
    }
    // Share mode 0 conflicts with any open handle, so this open succeeds only if every handle of
    // the loop was released.
    HANDLE alone = OpenRead(path, 0);
    EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "closed handles no longer count";
    CloseHandle(alone);
}

TEST_F(FileApiTest, ReadOnlyHandleReadsSeeksAndRefusesWrites)
{
    HANDLE file = OpenRead(Make("data.bin", "0123456789"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 10);
    char bytes[16] = {};
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(file, bytes, 4, &count, nullptr));
    EXPECT_EQ(std::string(bytes, count), "0123");
    LARGE_INTEGER position{};
    // After the 4-byte read the pointer is 4; moving -2 from the end of the 10-byte file puts it
    // at 8, and the read of 16 then returns only the 2 bytes left, leaving the pointer at 10.
    ASSERT_TRUE(SetFilePointerEx(file, LARGE_INTEGER{-2}, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 8);
    ASSERT_TRUE(ReadFile(file, bytes, 16, &count, nullptr));
    EXPECT_EQ(std::string(bytes, count), "89") << "a read stops at the end";
    EXPECT_FALSE(SetFilePointerEx(file, LARGE_INTEGER{-1}, &position, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // A move of 0 from the current position only reports the pointer, so 10 here shows the failed
    // seek moved nothing.
    ASSERT_TRUE(SetFilePointerEx(file, LARGE_INTEGER{0}, &position, FILE_CURRENT));
    EXPECT_EQ(position.QuadPart, 10) << "a failed seek leaves the pointer";
    EXPECT_FALSE(WriteFile(file, "x", 1, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, bytes, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FileTime, ConvertsToUtcCalendarValues)
{
    // 0 is the epoch itself, a Monday (day of week 1); 116444736000000000 ticks is 1970-01-01, a
    // Thursday; adding 951782400 seconds reaches 2000-02-29, and 86399 s plus 9990000 ticks (999
    // ms at 10000 ticks per ms) its last millisecond, a Tuesday; a count with the high bit set
    // fails.
    struct Case {
        uint64_t ticks;
        BOOL ok;
        SYSTEMTIME expected;    // year, month, day of week, day, hour, minute, second, ms
    } cases[] = {
        {0, TRUE, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {116444736000000000ull, TRUE, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {116444736000000000ull + 951782400ull * 10000000 + 86399 * 10000000ull + 9990000, TRUE,
         {2000, 2, 2, 29, 23, 59, 59, 999}},
        {0x8000000000000000ull, FALSE, {}},
    };
    for (const Case& c : cases) {
        FILETIME time = Ticks(c.ticks);
        SYSTEMTIME calendar{};
        EXPECT_EQ(FileTimeToSystemTime(&time, &calendar), c.ok) << c.ticks;
        if (c.ok) {
            EXPECT_EQ(calendar.wYear, c.expected.wYear) << c.ticks;
            EXPECT_EQ(calendar.wMonth, c.expected.wMonth) << c.ticks;
            EXPECT_EQ(calendar.wDayOfWeek, c.expected.wDayOfWeek) << c.ticks;
            EXPECT_EQ(calendar.wDay, c.expected.wDay) << c.ticks;
            EXPECT_EQ(calendar.wHour, c.expected.wHour) << c.ticks;
            EXPECT_EQ(calendar.wMinute, c.expected.wMinute) << c.ticks;
            EXPECT_EQ(calendar.wSecond, c.expected.wSecond) << c.ticks;
            EXPECT_EQ(calendar.wMilliseconds, c.expected.wMilliseconds) << c.ticks;
        }
    }
    // early is 1 in the low word and late is 1 in the high word, so -1 shows the times compare as
    // whole 64-bit counts.
    FILETIME early = Ticks(1), late = Ticks(uint64_t(1) << 32);
    EXPECT_EQ(CompareFileTime(&early, &late), -1) << "the high word decides";
    EXPECT_EQ(CompareFileTime(&late, &early), 1);
    EXPECT_EQ(CompareFileTime(&late, &late), 0);
}

TEST_F(FileApiTest, AttributesTellFoldersAndSizes)
{
    std::string file = Make("five.bin", "12345");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    ASSERT_TRUE(GetFileAttributesExA(m_root.c_str(), GetFileExInfoStandard, &data));
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(GetFileAttributesExA((m_root + "/none").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
