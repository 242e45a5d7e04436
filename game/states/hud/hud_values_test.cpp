// The numbers the race HUD shows: time texts, nitro levels, lap counter, stars, laurels and the
// elimination winner's time.

#include "game/states/game_state.h"
#include "game/states/hud/race_hud_panels.h"
#include "game/states/hud/race_time_text.h"
#include "game/states/hud/result_boards.h"
#include "game/states/hud/result_page_fills.h"
#include "game/states/race_rules/time_trial_rivals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

TEST(FormatRaceTime, TruncatesToMinutesSecondsAndFractionAndRefusesTimesOutsideAnHour)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Each case gives seconds, fraction digits and the text expected. For example, 125.25 s with 3
    // digits is 2 min, 5 s and 250 thousandths. Zero, negative, an hour or more and non-finite
    // values all print the dash form.
    const struct {
        float seconds;
        int32_t decimals;
        const char* text;
    } cases[] = {
        {60.0f, 2, "01:00:00"},  {59.999f, 2, "00:59:99"}, {0.5f, 2, "00:00:50"},   {125.25f, 3, "02:05:250"},
        {3599.5f, 2, "59:59:50"}, {0.0f, 2, "--:--:--"},   {-1.0f, 2, "--:--:--"},  {3600.0f, 2, "--:--:--"},
        {kNaN, 2, "--:--:--"},   {kInfinity, 3, "--:--:--"}, {-kInfinity, 2, "--:--:--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRaceTime(c.seconds, c.decimals), c.text) << c.seconds;
}

TEST(NitroLevel, IsTheTenthOfTheMaximumReachedWithinZeroToTen)
{
    EXPECT_EQ(NitroLevel(100.0f, 100.0f), 10) << "at the maximum";
    // 99 of 100 is 9.9 tenths, truncated to 9.
    EXPECT_EQ(NitroLevel(99.0f, 100.0f), 9);
    EXPECT_EQ(NitroLevel(0.0f, 100.0f), 0);
    EXPECT_EQ(NitroLevel(250.0f, 100.0f), 10) << "above the maximum";
    EXPECT_EQ(NitroLevel(-5.0f, 100.0f), 0);
    EXPECT_EQ(NitroLevel(50.0f, 0.0f), 0) << "no maximum from the tuning data";
    EXPECT_EQ(NitroLevel(50.0f, -1.0f), 0);
    EXPECT_EQ(NitroLevel(std::numeric_limits<float>::quiet_NaN(), 100.0f), 0);
}

TEST(LapCounterValue, CountsTheLapBeingDrivenButNeverPastTheRacesLaps)
{
    // No laps done shows lap 1: the counter is laps done plus one, capped at the race's laps.
    EXPECT_EQ(LapCounterValue(0, 3), 1);
    EXPECT_EQ(LapCounterValue(2, 3), 3);
    EXPECT_EQ(LapCounterValue(3, 3), 3) << "after the last lap";
}

TEST(TimeTrialStars, GiveTheBestMedalWhoseTimeTheLapReaches)
{
    // The limits are gold, silver and bronze in that order, and a time equal to a limit earns it.
    EXPECT_EQ(TimeTrialStars(60.0f, 60.0f, 70.0f, 80.0f), 3) << "a tie with gold";
    EXPECT_EQ(TimeTrialStars(65.0f, 60.0f, 70.0f, 80.0f), 2);
    EXPECT_EQ(TimeTrialStars(80.0f, 60.0f, 70.0f, 80.0f), 1);
    EXPECT_EQ(TimeTrialStars(81.0f, 60.0f, 70.0f, 80.0f), 0);
    EXPECT_EQ(TimeTrialStars(0.0f, 60.0f, 70.0f, 80.0f), 0) << "no lap";
}

// A rival slot with a fixed name, the given rank and a time in milliseconds.
TimeTrialRivalSlot Rival(uint32_t rank, int32_t milliseconds)
{
    return {"rival", rank, milliseconds};
}

using Limits = std::array<float, 3>;

// Compares gold, silver and bronze in turn, naming the case and the medal on a mismatch.
void ExpectLimits(const Limits& actual, const Limits& expected, const char* why)
{
    for (std::size_t medal = 0; medal < actual.size(); ++medal)
        EXPECT_FLOAT_EQ(actual[medal], expected[medal]) << why << ", medal " << medal;
}

TEST(SummaryStarLimits, AreTheMedalTimesUntilTheRivalsTakeTheirPlace)
{
    const float medals[3] = {40.0f, 45.0f, 50.0f};
    ExpectLimits(SummaryStarLimits(medals, nullptr), {40.0f, 45.0f, 50.0f}, "no look-up");
    TimeTrialRivals rivals;
    ExpectLimits(SummaryStarLimits(medals, &rivals), {40.0f, 45.0f, 50.0f}, "no rival found");
    // Rival times are milliseconds turned into seconds, so 47000 becomes a bronze of 47.
    rivals.next = Rival(9, 47000);
    ExpectLimits(SummaryStarLimits(medals, &rivals), {40.0f, 45.0f, 47.0f}, "only the next rival: bronze");
    rivals.top = Rival(1, 42000);
    // With the friend slot still empty, silver stays at -1.
    ExpectLimits(SummaryStarLimits(medals, &rivals), {42.0f, -1.0f, 47.0f}, "the top rival turns silver off");
    rivals.friendSlot = Rival(5, 44000);
    const Limits limits = SummaryStarLimits(medals, &rivals);
    ExpectLimits(limits, {42.0f, 44.0f, 47.0f}, "every rival");
    EXPECT_EQ(TimeTrialStars(39.0f, limits[0], limits[1], limits[2]), 3) << "faster than the top rival";
}

TEST(EndRaceLaurelIndex, CountsDownFromThePodiumAndTakesTheSecondSetWhenAsked)
{
    // Place 3 maps to 0 and place 1 to 2, counting down from the podium; the second set adds 3.
    EXPECT_EQ(EndRaceLaurelIndex(3, false), 0);
    EXPECT_EQ(EndRaceLaurelIndex(3, true), 3);
    EXPECT_EQ(EndRaceLaurelIndex(1, false), 2);
    EXPECT_EQ(EndRaceLaurelIndex(1, true), 5);
    EXPECT_EQ(EndRaceLaurelIndex(0, false), 3) << "a row without a place";
    EXPECT_EQ(EndRaceLaurelIndex(0, true), 6) << "past the six laurels: the group clamps it";
    // Place 4 is off the podium and gets -1.
    EXPECT_EQ(EndRaceLaurelIndex(4, false), -1);
}

// One finished result row per time, with places counted from 1 in the order given.
RaceData RaceWithTimes(std::initializer_list<float> times)
{
    RaceData race;
    uint32_t place = 1;
    for (float time : times)
        race.resultRows.emplace_back(RaceProgressRecord{}, place++, 0, time, 0.0f, 0.0f, RaceResultRow::kFinished, 0.0f);
    return race;
}

TEST(EliminationWinnerTime, AddsTwelveSecondsPerCloseCarBeyondTheSecondAndASmallOffset)
{
    constexpr float kMiddle = 16383.5f;   // the random draw that gives no offset
    // 50.5 and 50.9 lie within 1 s of the winner's 50, so n = 3, and 50 + 12 × (3 − 2) gives 62.
    EXPECT_NEAR(ResultBoards::EliminationWinnerTime(RaceWithTimes({50.0f, 50.5f, 50.9f, 60.0f}), int32_t(kMiddle)), 62.0f, 1e-3f)
        << "n = 3";
    // 52.0 is 2 s away, so counting stops there and the 50.2 after it is never reached: n = 2 adds
    // nothing.
    EXPECT_NEAR(ResultBoards::EliminationWinnerTime(RaceWithTimes({50.0f, 50.5f, 52.0f, 50.2f}), int32_t(kMiddle)), 50.0f, 1e-3f)
        << "n = 2: counting stops at the first car 1 s or more away";
    // The extreme draws 0 and 32767 shift a lone winner's time by 1/120 s either way, so the whole
    // offset spans 1/60 s.
    const float low = ResultBoards::EliminationWinnerTime(RaceWithTimes({50.0f}), 0);
    const float high = ResultBoards::EliminationWinnerTime(RaceWithTimes({50.0f}), 32767);
    EXPECT_NEAR(low, 50.0f - 1.0f / 120.0f, 1e-5f);
    EXPECT_NEAR(high, 50.0f + 1.0f / 120.0f, 1e-5f);
}

}  // namespace
