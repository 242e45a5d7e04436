#pragma once
// The pages of the race-over step that show the local player's own result: the time-trial
// summary ("TIME_TRIAL_SUMMARY"), the end-race laurel page ("END_RACE_LAUREL_PAGE"), the
// championship laurel page ("LAUREL_PAGE") and the unlock page ("RACE_UNLOCK"). Each acts only
// while its page is current; the first three write their page once. Main thread only.

#include <array>
#include <cstdint>

struct RaceOverContext;
class TimeTrialRivals;
class UserInterfaceSystem;

// Stars of a time-trial best lap against the gold, silver and bronze times: 3, 2, 1 for the best
// medal whose time is at or above the lap, 0 without one or for a lap not above 0.
int32_t TimeTrialStars(float bestLap, float gold, float silver, float bronze);
// The summary's star limits (gold, silver, bronze, in seconds): the race's medal times, or while
// the top rival is found its time for gold with silver and bronze off (-1), then the friend
// rival's time for silver and the next rival's for bronze where those are found.
std::array<float, 3> SummaryStarLimits(const float (&medalTimes)[3], const TimeTrialRivals* rivals);
// The laurel of a place on the end-race laurel page: 3 - place for places 0 to 3 (a row without a
// place counts as 0), plus 3 with the race's second laurel set; -1 for places from 4 on.
int32_t EndRaceLaurelIndex(uint32_t place, bool secondLaurelSet);
// Stores the value the firework effects read, when the race has a FireworkSystem.
void SetFireworksValue(int32_t value);

class ResultPageFills {
public:
    void UpdateTimeTrialSummary(const RaceOverContext& context);
    void FillTimeTrialSummaryPlayer(const RaceOverContext& context);
    void UpdateEndRaceLaurelPage(const RaceOverContext& context);
    void UpdateLaurelPage(const RaceOverContext& context);
    void UpdateRaceUnlockPage(const RaceOverContext& context);

private:
    // The titles, flag and place sprite by the place of the local row.
    static void ShowPlaceTitles(UserInterfaceSystem& ui, uint32_t place);

    bool m_summaryWritten = false;
    bool m_summaryPlayerWritten = false;
    bool m_laurelWritten = false;
    bool m_endRaceLaurelWritten = false;
};
