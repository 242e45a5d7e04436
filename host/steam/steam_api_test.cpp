/*
 * Tests the leaderboard-free part of the Steam host with gtest fixtures. Each test drives the
 * public calls and the steam_host controls the way the game would, and checks what reaches a
 * registered callback or call-result object. Delivery happens only inside SteamAPI_RunCallbacks
 * while Steam runs. Each test starts and ends with steam_host::Reset.
 */
#include "host/steam/steam_api.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Keeps the active byte of every overlay payload in the order delivered, so a test can compare the
// whole sequence at once.
class cOverlayRecorder : public cSteamCallback {
public:
    void Run(void* payload) override { seen.push_back(static_cast<cSteamOverlayActivated*>(payload)->active); }
    std::vector<int> seen;
};

class SteamApiTest : public testing::Test {
protected:
    // Reset keeps registrations, so a test that registers an object on its own stack must
    // unregister it, or have it used up, before returning.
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
    // The post stays queued: a RunCallbacks while not running delivers nothing and discards
    // nothing.
    EXPECT_TRUE(recorder.seen.empty()) << "not running yet";

    ASSERT_TRUE(SteamAPI_Init());
    steam_host::PostOverlayActivated(false);
    EXPECT_TRUE(recorder.seen.empty()) << "queued until RunCallbacks";
    SteamAPI_RunCallbacks();
    // The true posted before Init and the false posted after it both arrive at this run, in
    // posting order: 1 then 0.
    EXPECT_EQ(recorder.seen, (std::vector<int>{1, 0}));

    SteamAPI_UnregisterCallback(&recorder);
    steam_host::PostOverlayActivated(true);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.seen.size(), 2u) << "unregistered objects hear nothing";
    SteamAPI_Shutdown();
    EXPECT_EQ(steam_host::ShutdownCount(), 1);
}

class cResultRecorder : public cSteamCallResult {
public:
    void Run(void* payload, bool ioFailure) override { seen.emplace_back(*static_cast<int*>(payload), ioFailure); }
    std::vector<std::pair<int, bool>> seen;
};

TEST_F(SteamApiTest, ACallResultRunsOnceForItsOwnCallAndIsThenForgotten)
{
    ASSERT_TRUE(SteamAPI_Init());
    cResultRecorder recorder;
    const SteamAPICall_t call = steam_host::NewCallHandle();
    const SteamAPICall_t other = steam_host::NewCallHandle();
    ASSERT_NE(call, k_uAPICallInvalid);
    ASSERT_NE(call, other);
    SteamAPI_RegisterCallResult(&recorder, call);
    int value = 7;
    // Nothing is registered for other, so its completion is dropped; the recorder hears only
    // call's value 7, with ioFailure true.
    steam_host::CompleteCall(other, &value, sizeof(value));
    steam_host::CompleteCall(call, &value, sizeof(value), true);
    EXPECT_TRUE(recorder.seen.empty()) << "delivered by RunCallbacks";
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.seen, (std::vector<std::pair<int, bool>>{{7, true}})) << "only its own call";
    // The registration was taken when it ran, so this second completion of call finds no object.
    steam_host::CompleteCall(call, &value, sizeof(value));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.seen.size(), 1u) << "unregistered once run";

    const SteamAPICall_t cancelled = steam_host::NewCallHandle();
    SteamAPI_RegisterCallResult(&recorder, cancelled);
    SteamAPI_UnregisterCallResult(&recorder, cancelled);
    steam_host::CompleteCall(cancelled, &value, sizeof(value));
    SteamAPI_RunCallbacks();
    EXPECT_EQ(recorder.seen.size(), 1u) << "a cancelled call result hears nothing";
}

// A global, since a pump is a plain function with no argument to count through.
int gPumpRuns = 0;
void CountPumpRun() { ++gPumpRuns; }

TEST_F(SteamApiTest, APumpRunsOncePerRunCallbacksWhileRunning)
{
    gPumpRuns = 0;
    steam_host::AddRunCallbacksPump(&CountPumpRun);
    // The same function added twice is kept once, so two runs give 2 and not 4.
    steam_host::AddRunCallbacksPump(&CountPumpRun);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(gPumpRuns, 0) << "not running";
    ASSERT_TRUE(SteamAPI_Init());
    SteamAPI_RunCallbacks();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(gPumpRuns, 2) << "added once";
}

TEST_F(SteamApiTest, GameLanguageIsTheSetOne)
{
    ASSERT_TRUE(SteamAPI_Init());
    // With ZARNITH_HOST_STEAM_LANGUAGE unset, Reset restores the default language "english".
    EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "english");
    steam_host::SetGameLanguage("german");
    EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "german");
}

}
