#include "host/steam/steam_api.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class cOverlayRecorder : public cSteamCallback {
public:
    void Run(void* payload) override { seen.push_back(static_cast<cSteamOverlayActivated*>(payload)->active); }
    std::vector<int> seen;
};

class SteamApiTest : public testing::Test {
protected:
    void SetUp() override { steam_host::Reset(); }
    void TearDown() override { steam_host::Reset(); }
};

TEST_F(SteamApiTest, FailingInitLeavesNoInterfaces)
{
    steam_host::SetInitSucceeds(false);
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_EQ(SteamClient(), nullptr);
    EXPECT_EQ(SteamApps(), nullptr);
}

TEST_F(SteamApiTest, CallbacksAreDeliveredOnlyFromRunCallbacksWhileRunning)
{
    cOverlayRecorder recorder;
    SteamAPI_RegisterCallback(&recorder, kSteamOverlayActivatedCallback);
    steam_host::PostOverlayActivated(true);
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(recorder.seen.empty()) << "not running yet";

    ASSERT_TRUE(SteamAPI_Init());
    steam_host::PostOverlayActivated(false);
    EXPECT_TRUE(recorder.seen.empty()) << "queued until RunCallbacks";
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.seen, (std::vector<int>{1, 0}));

    SteamAPI_UnregisterCallback(&recorder);
    steam_host::PostOverlayActivated(true);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.seen.size(), 2u) << "unregistered objects hear nothing";
    SteamAPI_Shutdown();
    EXPECT_EQ(steam_host::ShutdownCount(), 1);
}

TEST_F(SteamApiTest, GameLanguageIsTheSetOne)
{
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "english");
    steam_host::SetGameLanguage("german");
    EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "german");
}

}
