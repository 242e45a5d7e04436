/*
 * Exercises ZNTUserSaveData through a Win32 profile system holding one profile with user index 3.
 * Saves are either built from hand-written bytes in the binary object layout, sometimes wrapped in
 * raw deflate, or written and read back. The leaderboard-write helpers are driven through the
 * current profile once a test sets it. The older-save, later-version and other-kind tests check
 * that absent keys, unknown keys and mismatched kinds load without failing. The
 * TimeTrialStatistics tests check its packing rules directly, and the told-mark tests trace the
 * mark's word offset through failures, posts and the bound.
 */
#include "game/frontend/user_save_data.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/local_settings.h"
#include "engine/online/profile_system.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Each test gets a fresh fixture, so it starts with a new profile system that has no current
// profile until the test sets one.
class UserSaveDataTest : public ::testing::Test {
protected:
    // Runs once before any test of the suite; a failed hierarchy finalization stops the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    UserSaveDataTest()
    {
        // The system is a member of the fixture and is marked member-owned, as ZNTUserSaveData's
        // constructor does for its embedded objects.
        system.MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        // User index 3 is the id that GetProfileSaveData looks up in the default-data test.
        profile->userIndex = 3;
        EXPECT_TRUE(system.AddProfile(profile));
    }
    // The only profile, at position 0 in the system.
    cPlayerProfile& Profile() { return *system.Profile(0); }
    bool Read(const std::vector<uint8_t>& bytes, bool wrapped)
    {
        // A fixed stream over the bytes, opened for reading; wrapped tells ReadSaveData the bytes
        // are in the length-prefixed deflate form.
        cFixMemoryStream stream(bytes.data(), bytes.size());
        EXPECT_TRUE(stream.Open(StreamRead));
        return Profile().ReadSaveData(stream, wrapped);
    }
    // Writes the profile's save data, resets the profile and reads the bytes back.
    bool SaveAndLoadAgain()
    {
        cMemoryStream stream;
        // Written unwrapped, with no stream header and binary objects: the same plain form the
        // fixtures build by hand.
        if (!stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects) || !Profile().WriteSaveData(stream, false)) {
            return false;
        }
        stream.Close();
        const cByteArray& bytes = stream.GetBytes();
        // The reset between writing and reading means every loaded value comes from the bytes.
        Profile().Reset(cPlayerProfile::kSignedIn);
        // The stream's bytes are copied into a vector for Read.
        return Read({bytes.GetData(), bytes.GetData() + bytes.GetLength()}, false);
    }

    cProfileSystem_Win32 system;
};

// A save written before most keys existed: ZNTUserSaveData with only "hostedGames" = 5 and
// "apexTimeTrialChallengeReward" = 2, from the binary object layout.
FixtureBytes OlderSave()
{
    FixtureBytes bytes;
    bytes.Chars("SDUPBD01").U32(1);
    bytes.String8("U32").U16(1).String8("");
    bytes.String8("ZNTUserSaveData").U16(1);
    bytes.String8("hostedGames").U16(1).String8("apexTimeTrialChallengeReward").U16(1).String8("");
    bytes.String8("");
    // The last two values are the two keys' values in the order the keys are listed: 5 for
    // hostedGames and 2 for the reward.
    bytes.U32(0).U16(1).U32(5).U32(2);
    return bytes;
}

// The wrapped form: u32 length, then the raw deflate of the plain bytes.
std::vector<uint8_t> Wrapped(const std::vector<uint8_t>& plain)
{
    z_stream z{};
    // Compression level 1, a window of -15 for raw deflate with no zlib header, and memory level
    // 9.
    EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room for the whole output, so the single Z_FINISH call must end the
    // stream.
    std::vector<uint8_t> deflated(deflateBound(&z, uLong(plain.size())));
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = deflated.data();
    z.avail_out = uInt(deflated.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The vector shrinks to what deflate actually wrote.
    deflated.resize(z.total_out);
    deflateEnd(&z);
    FixtureBytes bytes;
    // The prefix is the deflated length, not the plain length.
    bytes.U32(uint32_t(deflated.size())).Raw(deflated.data(), deflated.size());
    return bytes.Bytes();
}

// The older save is read both plain and wrapped and must give the same values either way.
TEST_F(UserSaveDataTest, AnOlderSaveLoadsItsKeysAndLeavesEveryOtherAtItsDefault)
{
    // Both forms go through one body; the streamed bool marks which form failed.
    for (bool wrapped : {false, true}) {
        // The reset drops the component loaded by the previous pass, so each form's read makes its
        // own.
        Profile().Reset(cPlayerProfile::kSignedIn);
        const std::vector<uint8_t> plain = OlderSave().Bytes();
        ASSERT_TRUE(Read(wrapped ? Wrapped(plain) : plain, wrapped)) << wrapped;
        const ZNTUserSaveData* save = Profile().Find<ZNTUserSaveData>();
        ASSERT_NE(save, nullptr) << wrapped;
        EXPECT_EQ(save->hostedGames, 5u);
        EXPECT_EQ(save->apexTimeTrialChallengeReward, 2u);
        EXPECT_EQ(save->nDuraChampionshipChallengeReward, 0u);
        // These values come from the constructor and the member objects' defaults, since the save
        // has no such keys; the free-play set-up, for example, starts at 3 laps and AI level 2.
        EXPECT_EQ(save->timeTrialStar.Count(), ZNTUserSaveData::kTimeTrialStars);
        EXPECT_EQ(save->gameStatistics.pointsPerCar_.Count(), GameStatistics::kCars);
        EXPECT_EQ(save->timeTrialStatistics.personalBest_[0], TimeTrialStatistics::kNoTime);
        EXPECT_EQ(save->PlayerUnlockState.Unlocks.Count(), cPlayerUnlockState::kItems);
        EXPECT_EQ(save->PlayerCampaignResults.StageResults.Count(), 0) << "no campaign results";
        EXPECT_EQ(save->FreePlaySetup.Laps, 3);
        EXPECT_EQ(save->FreePlaySetup.AILevel, 2);
    }
}

// One changed value in the scalar keys, in each member object and in the told mark is written and
// read back.
TEST_F(UserSaveDataTest, EveryKeyTravelsThroughTheSaveData)
{
    // GetOrCreate attaches a component to the profile; the shared default is not involved.
    ZNTUserSaveData* save = Profile().GetOrCreate<ZNTUserSaveData>();
    save->hostedGames = 9;
    // A value above 32 bits checks that totalRaceTime_ keeps all 64 bits.
    save->gameStatistics.totalRaceTime_ = 0x123456789AULL;
    save->gameStatistics.racesPerMode_[3] = 4;
    save->timeTrialStatistics.SetPersonalBest(61000, 10, 5, 3);
    // 78 is the career-finished index.
    save->PlayerUnlockState.Unlocks[78] = 2;
    // A stage holding one event with two wins checks that nested campaign objects come back
    // through the save.
    auto* stage = static_cast<cPlayerStageResults*>(cClassRecord::CreateInstance(cPlayerStageResults::Class(), 0));
    auto* event = static_cast<cPlayerEventResults*>(cClassRecord::CreateInstance(cPlayerEventResults::Class(), 0));
    event->WinCount = 2;
    stage->EventResults.PushBack(event);
    save->PlayerCampaignResults.StageResults.PushBack(stage);
    save->FreePlaySetup.CarIndex[2] = 7;
    // Set directly, so the mark's round trip does not depend on any leaderboard write.
    save->unsentLeaderboardWritesTold = 12;

    ASSERT_TRUE(SaveAndLoadAgain());

    const ZNTUserSaveData* loaded = Profile().Find<ZNTUserSaveData>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->hostedGames, 9u);
    EXPECT_EQ(loaded->gameStatistics.totalRaceTime_, 0x123456789AULL);
    EXPECT_EQ(loaded->gameStatistics.racesPerMode_[3], 4u);
    EXPECT_EQ(loaded->timeTrialStatistics.personalBest_[TimeTrialStatistics::EntryIndex(10, 5, 3)], 61000u);
    EXPECT_EQ(loaded->PlayerUnlockState.Unlocks[78], 2u);
    ASSERT_EQ(loaded->PlayerCampaignResults.StageResults.Count(), 1);
    ASSERT_EQ(loaded->PlayerCampaignResults.StageResults[0]->EventResults.Count(), 1);
    EXPECT_EQ(loaded->PlayerCampaignResults.StageResults[0]->EventResults[0]->WinCount, 2);
    EXPECT_EQ(loaded->FreePlaySetup.CarIndex[2], 7);
    EXPECT_EQ(loaded->unsentLeaderboardWritesTold, 12u);
}

// A save written by a later version, with a key this one does not know: the other keys load. So
// does an earlier version load the keys a later one adds (such as unsentLeaderboardWritesTold).
TEST_F(UserSaveDataTest, ASaveWithAKeyOfALaterVersionLoadsTheKeysItKnows)
{
    FixtureBytes later;
    later.Chars("SDUPBD01").U32(1);
    later.String8("U32").U16(1).String8("");
    later.String8("ZNTUserSaveData").U16(1);
    // The second key is not one ZNTUserSaveData declares; its value 7 is passed over and
    // hostedGames still gets 5.
    later.String8("hostedGames").U16(1).String8("aKeyOfALaterVersion").U16(1).String8("");
    later.String8("");
    later.U32(0).U16(1).U32(5).U32(7);
    ASSERT_TRUE(Read(later.Bytes(), false));
    const ZNTUserSaveData* save = Profile().Find<ZNTUserSaveData>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->hostedGames, 5u);
}

TEST(TimeTrialStatisticsTest, SetPersonalBestKeepsTheTopBitOnlyOverATime)
{
    struct Case {
        const char* why;
        uint32_t old;
        uint32_t time;
        uint32_t stored;
    };
    // kKeptFlag is the top bit of a stored time.
    constexpr uint32_t kTop = TimeTrialStatistics::kKeptFlag;
    // Each case gives an old stored value, a new time and the value expected after. The flag
    // survives only over an old time that had it, a new time's own top bit is masked off, and
    // kNoTime is stored as it is.
    const Case cases[] = {
        {"over a time with the top bit: kept", kTop | 90000, 80000, kTop | 80000},
        {"over a time without it: clear", 90000, 80000, 80000},
        {"over none: clear", TimeTrialStatistics::kNoTime, 80000, 80000},
        {"a time with the top bit set is stored in 31 bits", 90000, kTop | 5, 5},
        {"none stores none", kTop | 90000, TimeTrialStatistics::kNoTime, TimeTrialStatistics::kNoTime},
    };
    for (const Case& c : cases) {
        TimeTrialStatistics table;
        table.personalBest_[TimeTrialStatistics::EntryIndex(2, 1, 3)] = c.old;
        table.SetPersonalBest(c.time, 2, 1, 3);
        EXPECT_EQ(table.personalBest_[TimeTrialStatistics::EntryIndex(2, 1, 3)], c.stored) << c.why;
    }
    // A value with all 31 low bits set reads as no time.
    EXPECT_EQ(TimeTrialStatistics::ReadTime(0x7FFFFFFF), TimeTrialStatistics::kNoTime) << "low 31 bits set: none";

    TimeTrialStatistics shortTable;
    // A table cut to one entry checks that an index past its end neither writes nor grows it.
    shortTable.personalBest_.SetCount(1);
    shortTable.SetPersonalBest(5, 10, 5, 3);
    EXPECT_EQ(shortTable.personalBest_.Count(), 1) << "an entry outside a short table is ignored";
}

TEST(TimeTrialStatisticsTest, CarByteKIsByteKMod4OfWordKDiv4)
{
    TimeTrialStatistics table;
    // k is the packed index track * 24 + layout * 4 + class, split back here; 263 is track 10,
    // layout 5, class 3.
    for (int32_t k : {0, 1, 2, 3, 4, 7, 263}) {
        const int32_t track = k / 24, layout = k % 24 / 4, carClass = k % 4;
        // The value differs for each k so each byte can be told apart; k = 263 stores 0x10 + 63.
        table.SetCarId(track, layout, carClass, uint8_t(0x10 + k % 200));
        // Byte k sits in word k / 4 at bit 8 * (k % 4), low byte first.
        EXPECT_EQ((table.carId_[k / 4] >> (8 * (k % 4))) & 0xFF, uint32_t(0x10 + k % 200)) << k;
        EXPECT_EQ(table.CarId(track, layout, carClass), uint8_t(0x10 + k % 200)) << k;
    }
    // Bytes 0 to 3 hold 0x10 to 0x13, so word 0 reads 0x13121110.
    EXPECT_EQ(table.carId_[0], 0x13121110u);
}

TEST_F(UserSaveDataTest, TheDefaultSaveDataIsOneObjectThatIsNeverSaved)
{
    // Id 7 has no profile and id 3 has one without save data; both give the default.
    ZNTUserSaveData& first = GetProfileSaveData(7);
    ZNTUserSaveData& second = GetProfileSaveData(3);
    EXPECT_EQ(&first, &second) << "profile 3 has no save data yet";
    // No profile is current yet, so the current-profile lookup gives the default too.
    EXPECT_EQ(&GetCurrentProfileSaveData(), &first);
    // A change made to the default must not show in the component made later.
    first.hostedGames = 11;
    EXPECT_EQ(Profile().Find<ZNTUserSaveData>(), nullptr) << "the default is no component of a profile";

    // Once the profile has its own component, lookups by id 3 find it, and it starts at 0 rather
    // than the 11 set on the default.
    ZNTUserSaveData* own = Profile().GetOrCreate<ZNTUserSaveData>();
    EXPECT_EQ(&GetProfileSaveData(3), own);
    EXPECT_EQ(own->hostedGames, 0u);
}

TEST_F(UserSaveDataTest, RequestProfileSavesArmsLoadedActiveProfilesOnce)
{
    // The fresh profile has neither flag, so it is skipped.
    RequestProfileSaves();
    EXPECT_FALSE(Profile().IsSavePending()) << "not loaded, not active";
    Profile().stateFlags |= cPlayerProfile::kLoaded | cPlayerProfile::kActive;
    RequestProfileSaves();
    EXPECT_FLOAT_EQ(Profile().SaveDelay(), 1.0f);
    // Update counts the pending delay down by half a second.
    Profile().Update(0.5f);
    RequestProfileSaves();
    // A second request leaves the remaining 0.5 s as it is instead of restarting at 1 s.
    EXPECT_FLOAT_EQ(Profile().SaveDelay(), 0.5f) << "a pending save is not pushed back";
}

// A save that stores the unsent writes as another kind: the load skips them, and reading them
// answers as for words that do not read (the report's line), once; a save without the key keeps
// none and reads fine.
TEST_F(UserSaveDataTest, UnsentLeaderboardWritesOfAnotherKindReadAsWordsThatDoNotRead)
{
    // Same layout as OlderSave, but the second key is unsentLeaderboardWrites, held as another
    // kind than the array the class declares.
    FixtureBytes otherKind;
    otherKind.Chars("SDUPBD01").U32(1);
    otherKind.String8("U32").U16(1).String8("");
    otherKind.String8("ZNTUserSaveData").U16(1);
    otherKind.String8("hostedGames").U16(1).String8("unsentLeaderboardWrites").U16(1).String8("");
    otherKind.String8("");
    otherKind.U32(0).U16(1).U32(5).U32(7);
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
        bool reads;
    } cases[] = {{"no such key", OlderSave().Bytes(), true}, {"another kind", otherKind.Bytes(), false}};
    for (const auto& c : cases) {
        // A reset per case keeps the second case from seeing the first's component or flag.
        Profile().Reset(cPlayerProfile::kSignedIn);
        ASSERT_TRUE(Read(c.bytes, false)) << c.why;
        // Set after the read so UnsentLeaderboardWrites finds this profile's save.
        system.SetCurrentProfile(0);
        const ZNTUserSaveData* save = Profile().Find<ZNTUserSaveData>();
        ASSERT_NE(save, nullptr) << c.why;
        EXPECT_EQ(save->hostedGames, 5u) << c.why;
        // The first answer reflects the skipped flag: nullopt and a pending save for the other
        // kind, an empty request and no save otherwise.
        std::optional<LeaderboardWriteRequest> unsent = UnsentLeaderboardWrites();
        EXPECT_EQ(unsent.has_value(), c.reads) << c.why;
        EXPECT_EQ(Profile().IsSavePending(), !c.reads) << c.why << ": saved again with the words' own kind";
        // The flag has been consumed, so the second call reads the now empty array.
        unsent = UnsentLeaderboardWrites();
        ASSERT_TRUE(unsent.has_value()) << c.why << ": told once";
        EXPECT_TRUE(unsent->empty()) << c.why;
    }
}

// Kept writes survive a save and a load, and leave only when dropped, in either order.
TEST_F(UserSaveDataTest, UnsentLeaderboardWritesTravelThroughTheSaveUntilTheirWriteEnds)
{
    // The first race writes one entry with two values and the second one entry with key 25, so the
    // two can be told apart after reading.
    const LeaderboardWriteRequest firstRace = {{0, {{0, {{0, LeaderboardValue::Int32(6220)}, {1, LeaderboardValue::Int32(3)}}}}}};
    const LeaderboardWriteRequest secondRace = {{0, {{25, {{0, LeaderboardValue::Int32(21460)}}}}}};
    // No profile is current yet, so this keep is ignored and the read gives an empty request.
    KeepUnsentLeaderboardWrites(firstRace);
    EXPECT_EQ(UnsentLeaderboardWrites()->size(), 0u) << "no current profile: nothing kept";

    system.SetCurrentProfile(0);
    Profile().GetOrCreate<ZNTUserSaveData>();
    KeepUnsentLeaderboardWrites(firstRace);
    KeepUnsentLeaderboardWrites(secondRace);
    // The kept words go out with the profile and come back in a new component.
    ASSERT_TRUE(SaveAndLoadAgain());

    std::optional<LeaderboardWriteRequest> unsent = UnsentLeaderboardWrites();
    ASSERT_TRUE(unsent.has_value());
    ASSERT_EQ(unsent->size(), 2u) << "both races' writes, oldest first";
    EXPECT_EQ((*unsent)[0].entries[0].values[1].value, LeaderboardValue::Int32(3));
    EXPECT_EQ((*unsent)[1].entries[0].key, 25);

    // Equal to the second race except for one value, so its words match no group; the drop changes
    // nothing and asks for no save.
    const LeaderboardWriteRequest neverKept = {{0, {{25, {{0, LeaderboardValue::Int32(21461)}}}}}};
    DropUnsentLeaderboardWrites(neverKept);
    EXPECT_EQ(UnsentLeaderboardWrites()->size(), 2u) << "writes the save does not keep";
    EXPECT_FALSE(Profile().IsSavePending());
    // The second race is taken out from behind the first.
    DropUnsentLeaderboardWrites(secondRace);
    unsent = UnsentLeaderboardWrites();
    ASSERT_EQ(unsent->size(), 1u) << "a later race's writes leave the save before an earlier race's";
    EXPECT_EQ((*unsent)[0].entries[0].key, 0);
    EXPECT_TRUE(Profile().IsSavePending()) << "the dropped writes leave the save";
    // Kept again behind the first; then the first is dropped from the front.
    KeepUnsentLeaderboardWrites(secondRace);
    DropUnsentLeaderboardWrites(firstRace);
    unsent = UnsentLeaderboardWrites();
    ASSERT_EQ(unsent->size(), 1u);
    EXPECT_EQ((*unsent)[0].entries[0].key, 25);

    ZNTUserSaveData* save = Profile().Find<ZNTUserSaveData>();
    // A lone trailing word is an incomplete group, so the whole array fails to read.
    save->unsentLeaderboardWrites.PushBack(0);      // a group's first word, without its count
    save->unsentLeaderboardWritesTold = 3;
    EXPECT_FALSE(UnsentLeaderboardWrites().has_value());
    EXPECT_EQ(save->unsentLeaderboardWrites.Count(), 0) << "words that do not read are dropped";
    EXPECT_EQ(save->unsentLeaderboardWritesTold, 0u) << "and their told mark";
}

// A race's driver-score write: one group of 52 words, its 12 values `n`.
LeaderboardWriteRequest DriverScoreRace(uint32_t n)
{
    // Twelve UInt64 columns holding n make each race's group distinct, while every group has the
    // same 52 words.
    LeaderboardEntry entry{0, {}};
    for (int32_t column = 0; column < 12; ++column)
        entry.values.push_back({column, LeaderboardValue::UInt64(n)});
    return {{0, {entry}}};
}

// The told mark covers the words of failed writes that the player was told of, from the front:
// it moves with the words that the bound or a posted write takes out before or within it.
TEST_F(UserSaveDataTest, TheToldMarkCoversTheFailedWritesTheMarkMovesWithTheWords)
{
    constexpr uint32_t kRaceWords = 52;
    // No profile is current, so nothing is kept and the failure is to be told.
    EXPECT_TRUE(NoteFailedLeaderboardWritesTold(DriverScoreRace(0))) << "no current profile: told";
    system.SetCurrentProfile(0);
    const ZNTUserSaveData* save = Profile().GetOrCreate<ZNTUserSaveData>();
    // Keeping asks for no save, as the check below shows.
    for (uint32_t n = 0; n < 3; ++n)
        KeepUnsentLeaderboardWrites(DriverScoreRace(n));
    const uint32_t& told = save->unsentLeaderboardWritesTold;
    EXPECT_FALSE(Profile().IsSavePending());
    // The second race lies at [52, 104), so the mark moves to 104 and covers the first race as
    // well.
    EXPECT_TRUE(NoteFailedLeaderboardWritesTold(DriverScoreRace(1))) << "the second race fails";
    EXPECT_EQ(told, 2 * kRaceWords) << "the first race's words, in front, count as told";
    EXPECT_TRUE(Profile().IsSavePending()) << "the mark is saved";
    // The first fails again and ends within the mark, so nothing is told. Race 9 is not kept, so
    // it is told and the mark stays. Posting the second removes [52, 104), all below the mark,
    // which drops to 52. The third then lies at [52, 104), past the mark, so it is told and the
    // mark becomes 104. Posting the first removes [0, 52), leaving the mark at 52.
    const struct {
        const char* step;
        bool failed;                // noted failed, or posted
        uint32_t race;
        bool tell;
        uint32_t told;
    } steps[] = {
        {"the first fails again", true, 0, false, 2 * kRaceWords},
        {"a race the save does not keep fails", true, 9, true, 2 * kRaceWords},
        {"the second is posted", false, 1, false, kRaceWords},
        {"the third fails", true, 2, true, 2 * kRaceWords},
        {"the first is posted", false, 0, false, kRaceWords},
    };
    for (const auto& s : steps) {
        if (s.failed)
            EXPECT_EQ(NoteFailedLeaderboardWritesTold(DriverScoreRace(s.race)), s.tell) << s.step;
        else
            DropUnsentLeaderboardWrites(DriverScoreRace(s.race));
        EXPECT_EQ(told, s.told) << s.step;
    }
}

// The save keeps at most kMaxUnsentLeaderboardWords: a race whose writes go past them drops the
// oldest races' groups whole, with a report line, and the told mark moves with the words left.
TEST_F(UserSaveDataTest, UnsentLeaderboardWritesKeepTheNewestWithinTheirBound)
{
    constexpr uint32_t kRaceWords = 52;
    // 16384 / 52 gives 315 races, 16380 words, the most that fit.
    constexpr uint32_t kFit = kMaxUnsentLeaderboardWords / kRaceWords;
    system.SetCurrentProfile(0);
    const ZNTUserSaveData* save = Profile().GetOrCreate<ZNTUserSaveData>();
    for (uint32_t n = 0; n < kFit; ++n)
        KeepUnsentLeaderboardWrites(DriverScoreRace(n));
    // The last kept race fails, so the mark covers all 315 races, 16380 words.
    EXPECT_TRUE(NoteFailedLeaderboardWritesTold(DriverScoreRace(kFit - 1)));

    // The log system is turned on before stderr is captured, where the two report lines are
    // expected.
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    testing::internal::CaptureStderr();
    // Each of these two keeps reaches 16432 words, 48 over the bound, and drops one 52-word race,
    // reported as one entry.
    KeepUnsentLeaderboardWrites(DriverScoreRace(kFit));
    KeepUnsentLeaderboardWrites(DriverScoreRace(kFit + 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "leaderboard writes of earlier races dropped, the save keeping at most 16384 words: 1\n"
              "leaderboard writes of earlier races dropped, the save keeping at most 16384 words: 1\n");

    EXPECT_LE(std::size_t(save->unsentLeaderboardWrites.Count()), kMaxUnsentLeaderboardWords);
    const std::optional<LeaderboardWriteRequest> unsent = UnsentLeaderboardWrites();
    ASSERT_TRUE(unsent.has_value());
    ASSERT_EQ(unsent->size(), kFit) << "the two oldest races dropped";
    EXPECT_EQ(unsent->front().entries[0].values[0].value, LeaderboardValue::UInt64(2));
    EXPECT_EQ(unsent->back().entries[0].values[0].value, LeaderboardValue::UInt64(kFit + 1));
    // The mark loses 52 words for each dropped race: 16380 - 104 = 16276, the words of 313 races.
    EXPECT_EQ(save->unsentLeaderboardWritesTold, (kFit - 2) * kRaceWords);
    // Race 314 now sits at group 312 and ends at word 16276, within the mark.
    EXPECT_FALSE(NoteFailedLeaderboardWritesTold(DriverScoreRace(kFit - 1))) << "still told";
    // Race 315 ends at word 16328, past the mark, so its failure is told.
    EXPECT_TRUE(NoteFailedLeaderboardWritesTold(DriverScoreRace(kFit)));
}

}  // namespace
