/*
 * Tests the Win32 profile system with a local save file in a temporary XDG_DATA_HOME folder and a
 * user name set through the Win32 host layer. Each test calls BuildFileNames to create and load
 * profile 0, then moves a shared test clock with Step, which runs one Update and returns the event
 * codes the listener recorded during it. Saves are deferred: Change arms one a second away and a
 * later Step writes it. The tests check save timing and merging, failed writes, unreadable files
 * kept aside, and how the clock's first tick and backward jumps are counted, all through file
 * contents and event codes.
 */
#include "engine/online/profile_system.h"

#include "engine/online/player_profile_win32.h"
#include "engine/online/profile_test_support.h"
#include "host/win32/file_api.h"
#include "host/win32/user_name.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Codes = std::vector<int32_t>;

// Only the fixture and the tests set this; the system reads it through TestClock once SetClock has
// been called.
float s_now = 0.0f;
float TestClock() { return s_now; }

// Reads the whole file as bytes; a missing file gives an empty vector because the stream fails at
// once and the iterators compare equal.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces any existing file with exactly these bytes; the tests use it to plant saves the loader
// must reject.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ProfileSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The user name is set before any profile exists so BuildFileNames picks it up; settings and
    // the listener match the Steam fixture.
    ProfileSystemTest()
    {
        s_now = 0.0f;
        win32_host::SetUserName("Alex");
        system.MarkMemberOwned();
        listener.MarkMemberOwned();
        system.SetClock(&TestClock);
        ProfileSystemSettings settings;
        settings.mask = 0x17;
        settings.achievementCount = 12;
        std::snprintf(settings.applicationName, sizeof settings.applicationName, "zarnith");
        system.ApplySettings(settings);
        system.AddCallback(&listener);
    }
    ~ProfileSystemTest() override
    {
        // Clears the user name override and the write-failure count so they do not carry into
        // later tests.
        win32_host::SetUserName(std::nullopt);
        win32_host::FailWritesAfter(-1);
    }

    // Where the local save lands: the application name with .dat in the test folder.
    std::filesystem::path SaveFile() const { return folder.Path() / "zarnith.dat"; }
    cPlayerProfile_Win32& Profile() { return *static_cast<cPlayerProfile_Win32*>(system.Profile(0)); }
    // Runs one update `seconds` after the last; the events it sent.
    Codes Step(float seconds = 1.0f / 60.0f)
    {
        s_now += seconds;
        listener.events.clear();
        system.Update();
        return listener.Codes();
    }
    // Changes the stored component and arms the deferred save as the game does.
    void Change(int32_t count)
    {
        Profile().GetOrCreate<cProfileTestComponent>()->count = count;
        Profile().RequestSave(1.0f);
    }
    RecordedEvent Last() const { return listener.events.back(); }

    cProfileTestFolder folder;
    cProfileSystem_Win32 system;
    cProfileTestListener listener;
};

TEST_F(ProfileSystemTest, TheFirstUpdateReportsSignInAndLoadAndAMissingFileIsNoFailure)
{
    system.BuildFileNames();
    EXPECT_EQ(std::string(system.LocalFileName().CStr()), folder.Path().string() + "\\zarnith.dat");
    EXPECT_EQ(std::string(system.RemoteFileName().CStr()), "zarnith.cfg");
    ASSERT_EQ(system.ProfileCount(), 1);
    EXPECT_EQ(Profile().PoolIndex(), cPlayerProfile::kPool);
    EXPECT_EQ(Profile().name, cStringW(u"Alex"));
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::Missing);

    // A missing file is no failure: the first update ends with 13 and truth 1, and a second update
    // with nothing changed sends nothing.
    EXPECT_EQ(Step(), (Codes{0, 11, 10, 13}));
    EXPECT_EQ(Last(), (RecordedEvent{13, 0, 1}));
    EXPECT_TRUE(Profile().stateFlags & cPlayerProfile::kLoaded);
    EXPECT_EQ(Step(), Codes{}) << "nothing more while nothing changes";
}

TEST_F(ProfileSystemTest, AnEmptyUserNameLeavesTheNameEmpty)
{
    // An empty host user name is copied as it is, so the profile name stays empty.
    win32_host::SetUserName("");
    system.BuildFileNames();
    EXPECT_EQ(Profile().name.Length(), 0);
}

TEST_F(ProfileSystemTest, CurrentAndActiveProfilesSendTheirEvents)
{
    system.BuildFileNames();
    // Making profile 0 current sends 7 then 5; clearing it with -1 sends 6 then 8 and empties the
    // active mask.
    system.SetCurrentProfile(0);
    EXPECT_EQ(listener.Codes(), (Codes{7, 5}));
    listener.events.clear();
    system.SetCurrentProfile(0);
    EXPECT_EQ(listener.Codes(), Codes{}) << "the same index sends nothing";
    EXPECT_EQ(system.ActivateProfile(0), system.Profile(0)) << "active already: nothing sent";
    EXPECT_EQ(listener.Codes(), Codes{});
    system.SetCurrentProfile(-1);
    EXPECT_EQ(listener.Codes(), (Codes{6, 8}));
    EXPECT_EQ(system.ActiveMask(), 0u);
    listener.events.clear();
    // Of these two calls the first returns null and the second the profile, and only one code 5 is
    // sent between them; the current index stays -1.
    EXPECT_EQ(system.ActivateProfile(0), nullptr);
    EXPECT_EQ(system.ActivateProfile(0), system.Profile(0));
    EXPECT_EQ(listener.Codes(), Codes{5}) << "activated once";
    EXPECT_EQ(system.CurrentProfileIndex(), -1);
}

TEST_F(ProfileSystemTest, ChangesWithinASecondAreWrittenOnceAndLoadAgain)
{
    system.BuildFileNames();
    Step();
    // Asking again does not push the save back: the delay armed by the first Change runs down
    // through 0.3, 0.6 and 0.9 seconds with nothing written, and at 1.1 seconds one write carries
    // the last value, 3.
    Change(1);
    Step(0.3f);
    Change(2);
    Step(0.3f);
    Change(3);
    EXPECT_EQ(Step(0.3f), Codes{});
    EXPECT_EQ(Step(0.2f), (Codes{17, 18, 14}));
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 1}));
    EXPECT_EQ(Step(2.0f), Codes{}) << "written once";

    system.BuildFileNames();
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::Loaded);
    ASSERT_NE(Profile().Find<cProfileTestComponent>(), nullptr);
    EXPECT_EQ(Profile().Find<cProfileTestComponent>()->count, 3);
}

TEST_F(ProfileSystemTest, APendingSaveIsWrittenAtShutDown)
{
    system.BuildFileNames();
    Change(5);
    // Shutdown writes a save still waiting on its delay, with no further Update.
    system.Shutdown();
    EXPECT_FALSE(Profile().IsSavePending());
    EXPECT_FALSE(FileBytes(SaveFile()).empty());
}

TEST_F(ProfileSystemTest, AWriteFailingPartWayLeavesTheOldFileByteForByte)
{
    system.BuildFileNames();
    Step();
    Change(1);
    Step(1.0f);
    const std::vector<uint8_t> old = FileBytes(SaveFile());
    ASSERT_FALSE(old.empty());

    Change(2);
    // Writes fail part way; the partial data goes only to a temporary file, so the old save stays
    // byte for byte, the .tmp file is removed and the error kind is kStorageFull.
    win32_host::FailWritesAfter(10);
    EXPECT_EQ(Step(1.0f), (Codes{17, 18, 14}));
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 0}));
    EXPECT_EQ(Profile().storageErrorKind, cPlayerProfile::kStorageFull) << "the disk filled up";
    EXPECT_EQ(FileBytes(SaveFile()), old);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "zarnith.dat.tmp"));

    win32_host::FailWritesAfter(-1);
    // With failures lifted, a newly armed save writes the new data over the old file.
    Change(2);
    Step(1.0f);
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 1})) << "the next armed save tries again";
    EXPECT_NE(FileBytes(SaveFile()), old);
}

TEST_F(ProfileSystemTest, UnreadableSavesAreKeptAsideAndTheNextSaveWritesAfresh)
{
    const std::vector<uint8_t> foreign = FixtureBytes().Chars("SDUPBD02").U32(0).Bytes();
    // A file with a header the loader rejects is moved to .unreadable-1, and the first update
    // reports the load with truth 0.
    WriteBytes(SaveFile(), foreign);
    system.BuildFileNames();
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::KeptAside);
    EXPECT_EQ(Step(), (Codes{0, 11, 10, 13}));
    EXPECT_EQ(Last(), (RecordedEvent{13, 0, 0}));
    EXPECT_EQ(FileBytes(folder.Path() / "zarnith.dat.unreadable-1"), foreign);
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));

    const std::vector<uint8_t> shortFile{'S', 'D'};
    // A two-byte file is too short to read; it is kept aside under the next free number, 2,
    // leaving the first one untouched.
    WriteBytes(SaveFile(), shortFile);
    system.BuildFileNames();
    EXPECT_EQ(FileBytes(folder.Path() / "zarnith.dat.unreadable-1"), foreign) << "an earlier one is never overwritten";
    EXPECT_EQ(FileBytes(folder.Path() / "zarnith.dat.unreadable-2"), shortFile);

    // With the save moved away, the next save writes a new file that loads normally.
    Change(4);
    Step(1.0f);
    system.BuildFileNames();
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::Loaded);
    EXPECT_EQ(Profile().Find<cProfileTestComponent>()->count, 4);
}

TEST_F(ProfileSystemTest, ASaveOverTheSizeLimitIsKeptAsideUnread)
{
    const auto size = std::uintmax_t(cPlayerProfile_Win32::kMaxSaveBytes + 1);
    // A file one byte over kMaxSaveBytes, made by resizing rather than writing, is moved aside
    // whole and never read.
    std::ofstream(SaveFile()).close();
    std::filesystem::resize_file(SaveFile(), size);
    system.BuildFileNames();
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::KeptAside);
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "zarnith.dat.unreadable-1"), size);
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_EQ(Step(), (Codes{0, 11, 10, 13}));
    EXPECT_EQ(Last(), (RecordedEvent{13, 0, 0}));
}

TEST_F(ProfileSystemTest, WithoutAUserDataFolderNothingLoadsAndASaveFails)
{
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    // With neither XDG_DATA_HOME nor HOME set, no user data folder is found and the local file
    // name stays empty; HOME is put back right after, since the names are already built.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    system.BuildFileNames();
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_TRUE(system.LocalFileName().IsEmpty());
    Step();
    Change(1);
    // The armed save then fails, reporting 14 with truth 0.
    Step(1.0f);
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 0}));
}

TEST_F(ProfileSystemTest, AnApplicationNameIsCutTo67Characters)
{
    ProfileSystemSettings settings;
    settings.mask = ProfileSystemSettings::kApplicationName;
    // Fills the whole buffer with no terminator; the copy kept by ApplySettings is cut to 67
    // characters and ends in a terminator.
    std::fill(std::begin(settings.applicationName), std::end(settings.applicationName), 'a');
    system.ApplySettings(settings);
    EXPECT_EQ(std::string(system.Settings().applicationName), std::string(67, 'a'));
}

TEST_F(ProfileSystemTest, TheFirstUpdatePassesAThirtiethOfASecond)
{
    system.BuildFileNames();
    // The first Update counts as a thirtieth of a second, so a save armed for exactly that long
    // runs in it.
    Profile().RequestSave(1.0f / 30.0f);
    s_now = 100.0f;
    system.Update();
    EXPECT_FALSE(Profile().IsSavePending());
}

TEST_F(ProfileSystemTest, AClockThatGoesBackPassesNoTimeAndAnArmedSaveStillRuns)
{
    system.BuildFileNames();
    s_now = 71582788.0f;    // the scheduler's tick counter before its first tick, read as unsigned
    system.Update();
    Profile().RequestSave(1.0f);
    // Jumping from the large value back to 0 counts as no time passed, so the armed delay stays at
    // 1.0.
    s_now = 0.0f;
    system.Update();
    EXPECT_FLOAT_EQ(Profile().SaveDelay(), 1.0f) << "no time passed";
    // 61 frames of 1/60 s add up to just over one second, enough for the armed save to run.
    for (int frame = 0; frame <= 60; ++frame) {
        s_now += 1.0f / 60.0f;
        system.Update();
    }
    EXPECT_FALSE(Profile().IsSavePending()) << "written a second later";
    EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

}  // namespace
