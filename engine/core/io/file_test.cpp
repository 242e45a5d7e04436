/*
 * Tests cFile and cFileSystem against real files in a fresh temporary folder. They cover reading
 * only below exports/, writing, renaming and deleting only in a user data folder named by
 * XDG_DATA_HOME, the Win32 interface's handle pool, positions under buffering, file info and
 * exclusive locks. Each test changes into its folder with a current file system; TearDown destroys
 * the system and removes the folder.
 */
#include "engine/core/io/file.h"

#include "engine/core/io/file_descriptor.h"
#include "engine/core/io/file_system.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/io/win32_file_api.h"
#include "host/win32/file_api.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs each test in a fresh temporary folder holding "exports/", with a current file system.
class FileTest : public ::testing::Test {
protected:
    // The old working folder is saved so TearDown can return to it before deleting the temporary
    // one.
    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_previous = cwd;
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable array rather than
        // a string literal.
        char pattern[] = "/tmp/brisolt_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The tests write their files by relative paths such as "exports/a.bin", which resolve
        // against this folder.
        ASSERT_EQ(chdir(m_root.c_str()), 0);
        MakeFolder("exports");
        // CreateFileSystem refuses while a system is current, so TearDown must destroy each test's
        // system for the next SetUp to succeed.
        ASSERT_TRUE(CreateFileSystem());
    }

    void TearDown() override
    {
        // A test may have destroyed and recreated the system, so the current one is looked up
        // afresh.
        if (cFileSystem* system = cFileSystem::GetCurrent()) {
            system->Destroy();
        }
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        // The quotes keep the temporary path a single shell word.
        std::system(("rm -rf '" + m_root + "'").c_str());
    }

    // An ASSERT inside a void helper ends only the helper, not the calling test.
    static void MakeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static std::vector<uint8_t> ReadFileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    static std::vector<uint8_t> ReadAll(cStream& stream)
    {
        // A single read of up to 64 KiB, after which the vector shrinks to the count actually
        // read; every file read through this is far smaller.
        std::vector<uint8_t> bytes(1 << 16);
        bytes.resize(stream.Read(bytes.size(), bytes.data()));
        return bytes;
    }

    static cWin32FileAPI* Win32Api()
    {
        // The interface is found by class, not by position, because the order follows the classes'
        // init order.
        for (cObject* api : cFileSystem::GetCurrent()->GetInterfaces()) {
            if (api->IsA(cWin32FileAPI::Class())) {
                return static_cast<cWin32FileAPI*>(api);
            }
        }
        return nullptr;
    }

    std::string m_root;
    std::string m_previous;
};

const std::vector<uint8_t> kHello = {'h', 'e', 'l', 'l', 'o'};

}  // namespace

// Every refused case must leave StreamErrorOpen, and the name must be set even on failure, because
// Open calls SetName before asking the file system.
TEST_F(FileTest, OpensOnlyFilesBelowTheExportsFolder)
{
    MakeFolder("exports/game");
    WriteFile("exports/game/track.txt", kHello);
    WriteFile("outside.txt", {'o', 'u', 't'});
    // A real file exists at this absolute path, so its refusal below comes from the path rule and
    // not from a missing file.
    WriteFile("/tmp/brisolt_files_outside_marker", {'x'});
    struct Case {
        const char* path;
        bool opens;
        const char* why;
    } cases[] = {
        {"game/track.txt", true, "a file below exports/"},
        {"game\\track.txt", true, "'\\' separates folders"},
        {"GAME/Track.TXT", true, "not found as given: the lower-case name is tried"},
        {"game/missing.txt", false, "missing file"},
        {"nowhere/track.txt", false, "missing folder"},
        {"game", false, "a folder is not a file"},
        {"", false, "the exports folder itself"},
        {"../outside.txt", false, "'..' would leave exports/"},
        {"game/../../outside.txt", false, "'..' deeper in the path"},
        {"game\\..\\..\\outside.txt", false, "'..' with '\\' separators"},
        {"game/../game/track.txt", false, "any '..' component is refused"},
        {"/tmp/brisolt_files_outside_marker", false, "an absolute path stays below exports/"},
    };
    for (const Case& c : cases) {
        cFile file;
        EXPECT_EQ(file.Open(c.path, StreamRead), c.opens) << c.path << ": " << c.why;
        EXPECT_EQ(file.GetError(), c.opens ? StreamErrorNone : StreamErrorOpen) << c.path;
        EXPECT_EQ(file.GetName(), cString(c.path)) << c.path;
        if (c.opens) {
            // The interface reports every capability bit, so the mode is StreamRead combined with
            // StreamCapabilities.
            EXPECT_EQ(file.GetMode(), StreamRead | StreamCapabilities) << c.path;
            EXPECT_EQ(ReadAll(file), kHello) << c.path;
        }
    }
    // The marker lies outside the test folder, so TearDown's removal does not reach it.
    unlink("/tmp/brisolt_files_outside_marker");
}

// Each refusal must leave the file closed, in the mode Close sets, with its bytes untouched and no
// pooled handle kept.
TEST_F(FileTest, OpenNeedsExactlyOneDirectionAndNeverWrites)
{
    WriteFile("exports/data.bin", kHello);
    struct Case {
        uint32_t flags;
        const char* why;
    } cases[] = {
        {0, "neither read nor write"},
        {StreamRead | StreamWrite, "both read and write"},
        {StreamWrite, "writing: the interface only reads"},
        {StreamWrite | StreamBinaryObjects, "writing with a header to write"},
    };
    for (const Case& c : cases) {
        cFile file;
        // The first two cases fail in OpenFile's direction check; the write cases fail because no
        // interface opens exports/ for writing.
        EXPECT_FALSE(file.Open("data.bin", c.flags)) << c.why;
        EXPECT_EQ(file.GetError(), StreamErrorOpen) << c.why;
        EXPECT_FALSE(file.IsOpen()) << c.why;
        EXPECT_EQ(file.GetMode(), StreamCapabilities) << c.why;
        EXPECT_EQ(ReadFileBytes("exports/data.bin"), kHello) << c.why << ": the file is untouched";
    }
    // A free count of kPoolSize means no pooled handle was taken and left behind.
    EXPECT_EQ(Win32Api()->GetFreeHandleCount(), cWin32FileAPI::kPoolSize) << "no handle kept";
}

TEST_F(FileTest, SuccessfulOpenClearsTheError)
{
    WriteFile("exports/a.bin", kHello);
    cFile file;
    // The failed open sets StreamErrorOpen, and the next good open must reset it rather than leave
    // it in place.
    EXPECT_FALSE(file.Open("missing.bin", StreamRead));
    EXPECT_EQ(file.GetError(), StreamErrorOpen);
    EXPECT_TRUE(file.Open("a.bin", StreamRead));
    EXPECT_EQ(file.GetError(), StreamErrorNone);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetMode(), StreamCapabilities);
}

TEST_F(FileTest, SeventeenthOpenFileTakesAHandleOutsideThePool)
{
    WriteFile("exports/a.bin", kHello);
    cWin32FileAPI* api = Win32Api();
    ASSERT_NE(api, nullptr);
    // Each element is default-constructed in place, so kPoolSize + 1 files stay open side by side
    // on the same path.
    std::vector<cFile> files(cWin32FileAPI::kPoolSize + 1);
    for (cFile& file : files) {
        ASSERT_TRUE(file.Open("a.bin", StreamRead));
    }
    EXPECT_EQ(api->GetFreeHandleCount(), 0);
    // Closing the extra file first shows that its handle does not refill the pool.
    files.back().Close();
    EXPECT_EQ(api->GetFreeHandleCount(), 0) << "the extra handle was deleted, not pooled";
    files.front().Close();
    EXPECT_EQ(api->GetFreeHandleCount(), 1) << "a pooled handle goes back to the pool";
    ASSERT_TRUE(files.front().Open("a.bin", StreamRead));
    EXPECT_EQ(api->GetFreeHandleCount(), 0) << "and is taken again";
    EXPECT_EQ(ReadAll(files.front()), kHello);
}

TEST_F(FileTest, PositionsFollowTheBytesReadNotTheBytesFetched)
{
    // Byte i holds (i * 7) truncated to 8 bits, so each read can be checked against its index.
    std::vector<uint8_t> bytes(40000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = uint8_t(i * 7);
    }
    WriteFile("exports/big.bin", bytes);
    cFile file;
    ASSERT_TRUE(file.Open("big.bin", StreamRead));
    EXPECT_EQ(file.GetTotalSize(), 40000);
    uint8_t ten[10];
    ASSERT_EQ(file.Read(10, ten), 10u);
    EXPECT_EQ(file.Tell(), 10) << "although a whole buffer was fetched";
    // The seek is relative to the logical position: 10 - 4 = 6, so the next byte read is bytes[6].
    EXPECT_EQ(file.SetPosition(SeekCurrent, -4), 6);
    uint8_t byte = 0;
    ASSERT_TRUE(file.ReadU8(byte));
    EXPECT_EQ(byte, bytes[6]);
    // Counting from the end: 40000 - 1 = 39999, the last byte.
    EXPECT_EQ(file.SetPosition(SeekEnd, -1), 39999);
    ASSERT_TRUE(file.ReadU8(byte));
    EXPECT_EQ(byte, bytes[39999]);
    EXPECT_EQ(file.SetPosition(SeekBegin, -1), -1) << "before the start";
}

// The part stream starts at the file's position, 1, and spans 8 bytes; reading only 3 of them and
// then closing must still leave the file at 1 + 8 = 9.
TEST_F(FileTest, ClosedPartStreamLeavesTheFileBehindItsWindow)
{
    WriteFile("exports/package.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    cFile file;
    ASSERT_TRUE(file.Open("package.bin", StreamRead));
    uint8_t first = 0;
    ASSERT_TRUE(file.ReadU8(first));
    cPartStream part;
    ASSERT_TRUE(part.Open(&file, 8));
    uint8_t three[3];
    ASSERT_EQ(part.Read(3, three), 3u);
    part.Close();
    uint8_t next = 0;
    ASSERT_TRUE(file.ReadU8(next));
    EXPECT_EQ(next, 9) << "one byte before the window, eight in it";
}

// Each case checks GetFileInfo, the directory flag, the size and FileExists, which is true only
// for a known entry that is not a directory.
TEST_F(FileTest, FileInfoTellsFilesFromFolders)
{
    MakeFolder("exports/levels");
    WriteFile("exports/levels/one.lvl", std::vector<uint8_t>(1234, 0));
    struct Case {
        const char* path;
        bool known;
        uint32_t directory;
        uint64_t size;
        bool exists;
    } cases[] = {
        {"levels/one.lvl", true, 0, 1234, true},
        {"LEVELS\\ONE.LVL", true, 0, 1234, true},
        {"levels", true, 1, 0, false},
        {"levels/two.lvl", false, 0, 0, false},
        {"../exports/levels/one.lvl", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        cFileDescriptor descriptor;
        EXPECT_EQ(cFileSystem::GetCurrent()->GetFileInfo(c.path, descriptor), c.known) << c.path;
        EXPECT_EQ(descriptor.directory, c.directory) << c.path;
        // The size is compared only for entries that are not folders.
        if (!c.directory) {
            EXPECT_EQ(descriptor.size, c.size) << c.path;
        }
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
    }
}

TEST_F(FileTest, ModificationTimeIsTheLatestFileTimeInUtc)
{
    WriteFile("exports/dated.bin", kHello);
    // 2100-01-02 03:04:05.006 UTC for last write and last access: later than the creation.
    const timespec when{4102542245, 6000000};
    const timespec times[2] = {when, when};
    // With two equal times, utimensat sets last access and last write to that moment and leaves
    // the creation time where the write put it.
    ASSERT_EQ(utimensat(AT_FDCWD, "exports/dated.bin", times, 0), 0);
    cFileDescriptor descriptor;
    ASSERT_TRUE(cFileSystem::GetCurrent()->GetFileInfo("dated.bin", descriptor));
    // The expected value uses the same layout as cFileDescriptor::PackDate: year << 20 | month <<
    // 8 | day.
    EXPECT_EQ(descriptor.modificationDate, (2100u << 20) | (1u << 8) | 2u);
    EXPECT_EQ(descriptor.modificationTime, (3u << 24) | (4u << 18) | (5u << 12) | 6u);
    // utimensat does not move the creation time, so its packed date stays below the modification
    // date.
    EXPECT_LT(descriptor.creationDate, descriptor.modificationDate);
}

TEST_F(FileTest, FileHeldExclusivelyIsLocked)
{
    WriteFile("exports/busy.bin", kHello);
    cFileSystem* system = cFileSystem::GetCurrent();
    EXPECT_TRUE(system->IsNotLocked("busy.bin"));
    EXPECT_TRUE(system->IsNotLocked("missing.bin")) << "a missing file is not locked";
    // Share mode 0 requests exclusive access: while this handle lives, no other open may share the
    // file for reading or writing.
    HANDLE exclusive = CreateFileA("exports/busy.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(system->IsNotLocked("busy.bin"));
    cFile file;
    EXPECT_FALSE(file.Open("busy.bin", StreamRead)) << "the holder shares nothing";
    CloseHandle(exclusive);
    EXPECT_TRUE(system->IsNotLocked("busy.bin"));
}

// Once the current system is destroyed, GetCurrent is null, and both Open and FileExists find no
// system and fail; creating a new one afterwards shows the pointer really was cleared.
TEST_F(FileTest, OneFileSystemAtATime)
{
    EXPECT_FALSE(CreateFileSystem()) << "one is current already";
    cFileSystem::GetCurrent()->Destroy();
    EXPECT_EQ(cFileSystem::GetCurrent(), nullptr);
    cFile file;
    EXPECT_FALSE(file.Open("any.bin", StreamRead)) << "no file system";
    EXPECT_EQ(file.GetError(), StreamErrorOpen);
    EXPECT_FALSE(FileExists("any.bin"));
    EXPECT_TRUE(CreateFileSystem());
}

namespace {

// The user data folder "<test folder>/user" (named with a trailing '/', which is dropped) and a
// file system made after it was named.
std::string UseUserDataFolder(const std::string& root)
{
    const std::string folder = root + "/user";
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
    // The variable matters only while a file system is being created, so it is set, the system is
    // rebuilt, and the variable is unset again.
    setenv("XDG_DATA_HOME", (folder + "/").c_str(), 1);
    // The fixture's system was made before the variable existed, so it is destroyed and replaced.
    cFileSystem::GetCurrent()->Destroy();
    EXPECT_TRUE(CreateFileSystem());
    unsetenv("XDG_DATA_HOME");
    return folder;
}

}  // namespace

// Opening with StreamNoHeader lets the bytes on disk be compared with exactly the five that were
// written.
TEST_F(FileTest, TheUserDataFolderIsTheOneWritableRoot)
{
    const std::string user = UseUserDataFolder(m_root);
    MakeFolder(user + "/sub");
    struct Case {
        std::string path;
        bool writes;
        std::string file;     // where the bytes land
        const char* why;
    } cases[] = {
        {user + "/save.dat", true, user + "/save.dat", "a file in the user data folder"},
        {user + "\\sub\\save.dat", true, user + "/sub/save.dat", "'\\' separates folders"},
        {"save.dat", false, "", "exports/ stays read-only"},
        {user + "/../save.dat", false, "", "'..' would leave the folder"},
        {user + "x/save.dat", false, "", "a folder that only starts with its name"},
        {user, false, "", "the folder itself"},
        {user + "/missing/save.dat", false, "", "a missing folder is not made"},
    };
    for (const Case& c : cases) {
        cFile file;
        // Only accepted cases go on: each writes, flushes and closes, checks the bytes on disk,
        // then opens the same path again for reading.
        EXPECT_EQ(file.Open(c.path.c_str(), StreamWrite | StreamNoHeader), c.writes) << c.why;
        if (!c.writes) {
            continue;
        }
        EXPECT_EQ(file.Write(kHello.size(), kHello.data()), kHello.size()) << c.why;
        EXPECT_TRUE(file.Flush()) << c.why;
        file.Close();
        EXPECT_EQ(ReadFileBytes(c.file), kHello) << c.why;
        ASSERT_TRUE(file.Open(c.path.c_str(), StreamRead | StreamNoHeader)) << c.why << ": it reads back";
        EXPECT_EQ(ReadAll(file), kHello) << c.why;
    }
    // "save.dat" would land in exports/ and "user/../save.dat" beside the user folder; neither
    // case may have created a file.
    EXPECT_FALSE(FileExists("save.dat"));
    EXPECT_FALSE(FileExists((m_root + "/save.dat").c_str()));
}

// Writing a temporary file and then renaming it with replace is how a save swaps in: without
// replace the old bytes survive, and with it the new bytes take their place.
TEST_F(FileTest, RenamesAndDeletesHappenOnlyBelowTheWritableRoot)
{
    const std::string user = UseUserDataFolder(m_root);
    cFileSystem* system = cFileSystem::GetCurrent();
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteFile(user + "/save.dat", old);
    WriteFile(user + "/save.dat.tmp", kHello);
    WriteFile("exports/data.bin", kHello);
    const cString save((user + "/save.dat").c_str());
    const cString temporary((user + "/save.dat.tmp").c_str());

    EXPECT_FALSE(system->Rename(temporary, save, false)) << "without replace an existing target fails";
    EXPECT_EQ(ReadFileBytes(user + "/save.dat"), old);
    EXPECT_TRUE(system->Rename(temporary, save, true));
    EXPECT_EQ(ReadFileBytes(user + "/save.dat"), kHello);
    EXPECT_FALSE(FileExists(temporary));

    EXPECT_FALSE(system->Rename("data.bin", "moved.bin", true)) << "exports/ stays as it is";
    // This call mixes a path in the user folder with one in exports/, which must fail however the
    // two paths are routed.
    EXPECT_FALSE(system->Rename(save, "moved.bin", true)) << "nothing moves into exports/";
    EXPECT_FALSE(system->Delete("data.bin"));
    EXPECT_EQ(ReadFileBytes("exports/data.bin"), kHello);

    EXPECT_TRUE(system->Delete(save));
    EXPECT_FALSE(FileExists(save));
    EXPECT_FALSE(system->Delete(save)) << "already gone";
}

// The host hook makes writes fail partway, so the five bytes cannot all reach the file; the
// failure shows at Flush, which returns false and sets StreamErrorFlush.
TEST_F(FileTest, AWriteFailingPartWayFailsTheFlush)
{
    const std::string user = UseUserDataFolder(m_root);
    cFile file;
    ASSERT_TRUE(file.Open((user + "/save.dat").c_str(), StreamWrite | StreamNoHeader));
    win32_host::FailWritesAfter(3);
    file.Write(kHello.size(), kHello.data());
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetError(), StreamErrorFlush);
    // The hook is set back before the test ends, because the fixture's teardown does not reset it.
    win32_host::FailWritesAfter(-1);
}
