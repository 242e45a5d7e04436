#include "host/steam/steam_user.h"

#include "host/steam/steam_api.h"
#include "host/steam/steam_networking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class SteamUserTest : public ::testing::Test {
protected:
    SteamUserTest()
    {
        char pattern[] = "/tmp/zarnith_steam_user_XXXXXX";
        m_root = mkdtemp(pattern);
        steam_host::Reset();
        steam_host::ResetUser();
        steam_host::SetStorageRoot(m_root.string());
        EXPECT_TRUE(SteamAPI_Init());
    }
    ~SteamUserTest() override
    {
        SteamAPI_Shutdown();
        steam_host::ResetUser();
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
};

TEST_F(SteamUserTest, RemoteFilesAreWrittenWholeAndReadBackPerUser)
{
    cSteamRemoteStorage* storage = SteamRemoteStorage();
    ASSERT_NE(storage, nullptr);
    EXPECT_FALSE(storage->FileExists("save.cfg"));
    EXPECT_EQ(storage->GetFileSize("save.cfg"), 0);
    ASSERT_TRUE(storage->FileWrite("save.cfg", "abcd", 4));
    EXPECT_TRUE(std::filesystem::exists(m_root / std::to_string(steam_host::UserSteamId()) / "remote" / "save.cfg"));
    EXPECT_EQ(storage->GetFileSize("save.cfg"), 4);

    steam_host::FailFileWrites(1);
    EXPECT_FALSE(storage->FileWrite("save.cfg", "xy", 2));
    char buffer[8] = {};
    EXPECT_EQ(storage->FileRead("save.cfg", buffer, 8), 4) << "a failed write leaves the file";
    EXPECT_STREQ(buffer, "abcd");
    steam_host::ShortenFileReads(1);
    EXPECT_EQ(storage->FileRead("save.cfg", buffer, 4), 3);
    EXPECT_FALSE(storage->FileWrite("../escape", "x", 1)) << "names stay inside the user's folder";
}

TEST_F(SteamUserTest, AchievementsAreStoredAndStatisticsArriveAsCallback1101)
{
    cSteamUserStats* stats = SteamUserStats();
    bool achieved = true;
    EXPECT_TRUE(stats->GetAchievement("ACHIEVEMENT_0", &achieved));
    EXPECT_FALSE(achieved);
    EXPECT_FALSE(stats->GetAchievement("OTHER", &achieved));
    EXPECT_TRUE(stats->SetAchievement("ACHIEVEMENT_11"));
    steam_host::FailStoreStats(1);
    EXPECT_FALSE(stats->StoreStats());
    EXPECT_TRUE(steam_host::StoredAchievements().empty());
    EXPECT_TRUE(stats->StoreStats());
    EXPECT_EQ(steam_host::StoredAchievements(), std::vector<std::string>{"ACHIEVEMENT_11"});

    steam_host::FailRequestCurrentStats(1);
    EXPECT_FALSE(stats->RequestCurrentStats());
    EXPECT_TRUE(stats->RequestCurrentStats());
    EXPECT_EQ(steam_host::QueuedCallbackCount(kSteamUserStatsReceivedCallback), 1);
}

TEST_F(SteamUserTest, UserFriendsAndOverlayFollowTheSettings)
{
    steam_host::SetFriends({5, 6});
    steam_host::SetLoggedOn(false);
    EXPECT_FALSE(SteamUser()->BLoggedOn());
    EXPECT_EQ(SteamFriends()->GetFriendCount(kSteamFriendFlagImmediate), 2);
    EXPECT_EQ(SteamFriends()->GetFriendByIndex(1, kSteamFriendFlagImmediate), 6u);
    EXPECT_EQ(SteamFriends()->GetFriendByIndex(2, kSteamFriendFlagImmediate), 0u);
    SteamFriends()->ActivateGameOverlay("Achievements");
    EXPECT_EQ(steam_host::TakeOverlayCalls(), std::vector<std::string>{"Achievements"});
    SteamAPI_Shutdown();
    EXPECT_EQ(SteamUser(), nullptr) << "no interface while Steam is not running";
}

}  // namespace
