/*
 * Drives the Win32 profile system through the Steam host layer for a signed-in user, checking
 * which event codes each update sends and what ends up in remote storage. Each test calls
 * BuildFileNames to create and load profile 0, then moves a shared test clock forward through
 * Step, which clears the listener, runs one Update and returns the codes sent during it.
 * SteamAPI_RunCallbacks delivers pending host results, such as requested statistics, so the tests
 * place it between steps to choose the update that reports them. Host state is reset in both the
 * constructor and the destructor, so failure counts and limits armed by one test do not reach the
 * next.
 */
#include "engine/online/profile_system.h"

#include "engine/core/app/win32_stub.h"
#include "engine/online/player_profile_win32.h"
#include "engine/online/profile_test_support.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Codes = std::vector<int32_t>;

// The profile system reads this through SteamTestClock; only the constructor and Step move it, so
// every update sees an exact, repeatable time step.
float s_steamNow = 0.0f;
float SteamTestClock() { return s_steamNow; }

// A user signed in to Steam; the stand-in's files live in the test folder.
class SteamProfileTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any fixture is built; a failed finalize stops the suite
    // setup there.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Persona name and friends are set before SteamAPI_Init and before any profile exists, so the
    // profile built later by BuildFileNames picks them up; the first test checks the name.
    SteamProfileTest()
    {
        s_steamNow = 0.0f;
        steam_host::Reset();
        steam_host::ResetUser();
        // Remote storage files go under the fixture's temporary folder, which the folder object
        // removes when the fixture ends.
        steam_host::SetStorageRoot((folder.Path() / "steam").string());
        steam_host::SetPersonaName("Zoë");
        steam_host::SetFriends({11, 12});
        EXPECT_TRUE(SteamAPI_Init());
        stub.MarkMemberOwned();
        stub.SteamInitialized = 1;
        system.MarkMemberOwned();
        listener.MarkMemberOwned();
        system.SetClock(&SteamTestClock);
        ProfileSystemSettings settings;
        settings.mask = 0x17;
        settings.achievementCount = 12;
        // The application name sets the remote save name, so the tests read and write zarnith.cfg.
        std::snprintf(settings.applicationName, sizeof settings.applicationName, "zarnith");
        system.ApplySettings(settings);
        system.AddCallback(&listener);
    }
    // Resetting again here keeps write failures, storage limits and logon state set by a test from
    // leaking into the next one.
    ~SteamProfileTest() override
    {
        SteamAPI_Shutdown();
        steam_host::Reset();
        steam_host::ResetUser();
    }

    // Profile 0 is the only profile these tests use, and the cast relies on the Win32 system
    // creating cPlayerProfile_Win32 objects.
    cPlayerProfile_Win32& Profile() { return *static_cast<cPlayerProfile_Win32*>(system.Profile(0)); }
    // The default step is one frame at 60 Hz; earlier events are dropped first, so the result
    // holds only this update's codes.
    Codes Step(float seconds = 1.0f / 60.0f)
    {
        s_steamNow += seconds;
        listener.events.clear();
        system.Update();
        return listener.Codes();
    }
    // Creates the test component if needed and arms a save one second away, so a following
    // Step(1.0f) writes it.
    void Change(int32_t count)
    {
        Profile().GetOrCreate<cProfileTestComponent>()->count = count;
        Profile().RequestSave(1.0f);
    }
    RecordedEvent Last() const { return listener.events.back(); }

    cProfileTestFolder folder;
    cWin32Stub stub;
    cProfileSystem_Win32 system;
    cProfileTestListener listener;
};

TEST_F(SteamProfileTest, ALoggedOnUserGetsOnlineEventsThenFriendsAndAchievements)
{
    system.BuildFileNames();
    EXPECT_EQ(Profile().name, cStringW(u"Zoë"));
    EXPECT_EQ(Profile().stateFlags & cPlayerProfile::kStatusMask, 0x57u);
    // A logged-on user gets codes 0 to 4, 11 and 13 and the friends list in the first update, but
    // code 10 waits for the statistics result.
    EXPECT_EQ(Step(), (Codes{0, 1, 2, 3, 4, 11, 13}));
    EXPECT_EQ(Profile().Friends(), (std::vector<uint64_t>{11, 12}));
    EXPECT_EQ(Step(), Codes{}) << "the statistics have not arrived";
    // Delivers the statistics requested earlier; the next Step reports them as 10 and sets the
    // achievements-read flag.
    SteamAPI_RunCallbacks();
    EXPECT_EQ(Step(), Codes{10});
    EXPECT_TRUE(Profile().stateFlags & cPlayerProfile::kAchievementsRead);
}

TEST_F(SteamProfileTest, ALoggedOffUserReadsAtOnceAndALaterLogOnRaisesOneToFour)
{
    // Logged off, the first update sends 10 at once with no callbacks, and codes 1 to 4 come only
    // in the update after logging on.
    steam_host::SetLoggedOn(false);
    system.BuildFileNames();
    EXPECT_EQ(Step(), (Codes{0, 11, 10, 13}));
    steam_host::SetLoggedOn(true);
    EXPECT_EQ(Step(), (Codes{1, 2, 3, 4}));
}

TEST_F(SteamProfileTest, FriendsAchievementsAndAFailedSaveInOneUpdate)
{
    system.BuildFileNames();
    // Hands the profile a statistics result directly and arms a save due within the first update,
    // which counts as a thirtieth of a second, so the save runs in it.
    Profile().OnUserStatsReceived({1, 1});
    Profile().RequestSave(1.0f / 30.0f);
    // The next remote write fails, so the save's 17 and 18 come first and the update ends with 14
    // and truth 0.
    steam_host::FailFileWrites(1);
    EXPECT_EQ(Step(), (Codes{17, 18, 0, 1, 2, 3, 4, 11, 10, 13, 14})) << "the save sends 17 and 18 at once";
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 0}));
}

TEST_F(SteamProfileTest, AchievementsAreStoredWhenStoreStatsSucceedsAndReadBack)
{
    system.BuildFileNames();
    Step();
    SteamAPI_RunCallbacks();
    Step();
    // StoreStats fails on its next two calls, so the award is sent on each of the next three steps
    // and lands only in the third.
    steam_host::FailStoreStats(2);
    Profile().AwardAchievement(11);
    Step();
    Step();
    EXPECT_TRUE(steam_host::StoredAchievements().empty()) << "StoreStats failed twice";
    Step();
    EXPECT_EQ(steam_host::StoredAchievements(), std::vector<std::string>{"ACHIEVEMENT_11"});

    // Rebuilding loads the profile anew; after the statistics callback the achievement stored in
    // the host is read back.
    system.BuildFileNames();
    Step();
    SteamAPI_RunCallbacks();
    Step();
    EXPECT_TRUE(Profile().HasAchievement(11));
    EXPECT_FALSE(Profile().HasAchievement(0));
}

TEST_F(SteamProfileTest, StatisticsAreRequestedUntilSteamAccepts)
{
    // With the first two statistics requests refused, the callbacks run after two steps have
    // nothing to deliver; the request accepted later arrives at the second RunCallbacks and is
    // reported as 10.
    steam_host::FailRequestCurrentStats(2);
    system.BuildFileNames();
    Step();
    Step();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(Step(), Codes{}) << "no request was accepted before the callbacks ran";
    SteamAPI_RunCallbacks();
    EXPECT_EQ(Step(), Codes{10});
}

TEST_F(SteamProfileTest, TheSaveLivesInTheRemoteStorage)
{
    system.BuildFileNames();
    Step();
    Change(6);
    // One second after Change, the deferred save runs and reports success, 14 with truth 1,
    // writing zarnith.cfg in remote storage.
    Step(1.0f);
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 1}));
    ASSERT_TRUE(SteamRemoteStorage()->FileExists("zarnith.cfg"));

    system.BuildFileNames();
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::Loaded);
    EXPECT_EQ(Profile().Find<cProfileTestComponent>()->count, 6);

    // Cuts the next remote read short; the load then takes nothing from the file, and the first
    // update reports the load as 13 with truth 0.
    steam_host::ShortenFileReads(1);
    system.BuildFileNames();
    EXPECT_EQ(Profile().Find<cProfileTestComponent>(), nullptr) << "a short read loads nothing";
    EXPECT_EQ(Step(), (Codes{0, 1, 2, 3, 4, 11, 13}));
    EXPECT_EQ(Last(), (RecordedEvent{13, 0, 0}));
}

TEST_F(SteamProfileTest, AnUnreadableRemoteSaveIsKeptAside)
{
    const std::vector<uint8_t> foreign = FixtureBytes().Chars("OTHERMAG").U32(0).Bytes();
    // Plants a remote save with a header the loader rejects; loading moves it unchanged to the
    // .unreadable-1 name rather than reading it.
    ASSERT_TRUE(SteamRemoteStorage()->FileWrite("zarnith.cfg", foreign.data(), int32_t(foreign.size())));
    system.BuildFileNames();
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::KeptAside);
    std::vector<uint8_t> aside(foreign.size());
    ASSERT_EQ(SteamRemoteStorage()->FileRead("zarnith.cfg.unreadable-1", aside.data(), int32_t(aside.size())),
              int32_t(foreign.size()));
    EXPECT_EQ(aside, foreign);
}

TEST_F(SteamProfileTest, ARemoteSaveOverTheSizeLimitIsKeptAsideUnread)
{
    // Builds the host's remote folder path by hand to make a file past kMaxSaveBytes by resizing,
    // without sending its bytes through the storage API.
    const std::filesystem::path remote = folder.Path() / "steam" / std::to_string(steam_host::UserSteamId()) / "remote";
    std::filesystem::create_directories(remote);
    const auto size = std::uintmax_t(cPlayerProfile_Win32::kMaxSaveBytes + 1);
    std::ofstream(remote / "zarnith.cfg").close();
    std::filesystem::resize_file(remote / "zarnith.cfg", size);
    system.BuildFileNames();
    EXPECT_EQ(Profile().LastLoad(), cPlayerProfile_Win32::eLoadOutcome::KeptAside);
    EXPECT_EQ(Profile().KeptAsideName(), cString("zarnith.cfg.unreadable-1"));
    EXPECT_EQ(steam_host::RemoteBytesRead(), 0u) << "nothing of it was read";
    EXPECT_EQ(std::filesystem::file_size(remote / "zarnith.cfg.unreadable-1"), size);
    EXPECT_FALSE(SteamRemoteStorage()->FileExists("zarnith.cfg"));
    EXPECT_EQ(Step(), (Codes{0, 1, 2, 3, 4, 11, 13}));
    EXPECT_EQ(Last(), (RecordedEvent{13, 0, 0}));
}

TEST_F(SteamProfileTest, AFullRemoteStorageFailsTheSaveAsFullAndKeepsTheOldFile)
{
    system.BuildFileNames();
    Step();
    Change(6);
    Step(1.0f);
    std::vector<uint8_t> saved(std::size_t(SteamRemoteStorage()->GetFileSize("zarnith.cfg")));
    ASSERT_FALSE(saved.empty());
    SteamRemoteStorage()->FileRead("zarnith.cfg", saved.data(), int32_t(saved.size()));

    // Caps storage one byte below the existing save's size; the next save then reports
    // kStorageFull and leaves the old file intact with no .tmp file behind.
    steam_host::LimitRemoteStorage(int64_t(saved.size()) - 1);
    Change(8);
    Step(1.0f);
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 0}));
    EXPECT_EQ(Profile().storageErrorKind, cPlayerProfile::kStorageFull);
    std::vector<uint8_t> kept(saved.size());
    SteamRemoteStorage()->FileRead("zarnith.cfg", kept.data(), int32_t(kept.size()));
    EXPECT_EQ(kept, saved);
    EXPECT_FALSE(SteamRemoteStorage()->FileExists("zarnith.cfg.tmp"));

    // Lifting the cap with -1 while failing one write shows that a failure with room left is a
    // write error, not full.
    steam_host::LimitRemoteStorage(-1);
    steam_host::FailFileWrites(1);
    Change(9);
    Step(1.0f);
    EXPECT_EQ(Profile().storageErrorKind, cPlayerProfile::kStorageWriteError) << "room enough: another write error";
    Change(9);
    // Change arms the save one second away, and 1.5 seconds passes that, so this Step writes and
    // reports success.
    Step(1.5f);
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(Last(), (RecordedEvent{14, 0, 1}));
}

TEST_F(SteamProfileTest, TheOverlayShowsAchievementsAndUsersWhenEnabled)
{
    system.BuildFileNames();
    // Each overlay request is recorded by the host; once the overlay is disabled, ShowAchievements
    // returns false and records nothing.
    EXPECT_TRUE(Profile().ShowAchievements());
    EXPECT_TRUE(Profile().ShowUserInOverlay(42));
    EXPECT_EQ(steam_host::TakeOverlayCalls(), (std::vector<std::string>{"Achievements", "steamid 42"}));
    steam_host::SetOverlayEnabled(false);
    EXPECT_FALSE(Profile().ShowAchievements());
    EXPECT_TRUE(steam_host::TakeOverlayCalls().empty());
}

}  // namespace
