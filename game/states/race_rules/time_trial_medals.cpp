/*
 * Turns a finished time trial run's best lap into stored medal stars and an event level for the
 * player's profile, and lets the HUD's medal icons pulse. RecordTimeTrialMedal finds the profile
 * through the player settings slot and the statistics system. It raises the track's star in the
 * profile and the statistics record, and raises the event's level when the row's lowest star
 * rises. The icon functions share one target pointer, which SetMedalIconTarget sets and
 * PulseMedalIcon reads.
 */
#include "game/states/race_rules/time_trial_medals.h"

#include "game/frontend/current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_flow_context.h"

#include <algorithm>
#include <cstddef>

namespace {

MedalIconTarget*& IconTarget()
{
    // One pointer for the whole program, returned by reference so SetMedalIconTarget can replace
    // it.
    static MedalIconTarget* target = nullptr;
    return target;
}

// The star of a lap time against the limits: 3 within gold, 2 silver, 1 bronze, else 0.
uint32_t StarOf(float lap, const float (&limits)[3])
{
    // Limits run gold, silver, bronze, and a limit of 0 or less is skipped. With limits 60, 70,
    // 80, a 65 s lap misses gold, meets silver and gets 3 - 1 = 2 stars.
    for (uint32_t medal = 0; medal < 3; ++medal) {
        if (limits[medal] > 0.0f && lap <= limits[medal])
            return 3 - medal;
    }
    return 0;
}

// The record's grid cell, its rows grown to the profile's grid.
uint32_t& RecordCell(PlayerStatsRecord& record, std::size_t event, std::size_t track, std::size_t tracks)
{
    // Grows the statistics record's grid to reach the event, and the row to the profile's track
    // count, with new cells at 0.
    if (record.classTrackStars.size() <= event)
        record.classTrackStars.resize(event + 1);
    std::vector<uint32_t>& row = record.classTrackStars[event];
    if (row.size() < tracks)
        row.resize(tracks, 0);
    return row[track];
}

}  // namespace

void RecordTimeTrialMedal(const RaceProgressRecord& run, RaceData& data)
{
    const PlaylistRace* race = CurrentRace();
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance();
    const PlayerSlot* slot = settings != nullptr ? settings->FindPlayerSlot(run.playerKey) : nullptr;
    PlayerStatisticsEntry* profile =
        slot != nullptr && statistics != nullptr ? statistics->FindEntry(slot->controller) : nullptr;
    // Without a current race or a profile, or with a car class beyond the profile's classes,
    // nothing is stored.
    if (race == nullptr || profile == nullptr || race->settings.carClass >= uint32_t(PlayerStatisticsEntry::kClasses))
        return;
    const std::size_t event = race->settings.carClass;
    const std::size_t track = race->settings.trackIndex;
    if (event >= profile->timeTrialStars.size() || event >= profile->timeTrialChallengeRewards.size())
        return;
    std::vector<uint32_t>& row = profile->timeTrialStars[event];
    if (track >= row.size())
        return;
    PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(run.playerKey);

    const uint32_t star = StarOf(run.bestLapTime, data.timeTrialLimits);
    // Stars only rise: a slower run keeps the stored star.
    if (star > row[track]) {
        row[track] = star;
        if (record != nullptr)
            RecordCell(*record, event, track, row.size()) = star;
    }
    // The level is the row's lowest star: stars 3, 2, 2 give level 2, and a single track at 0
    // keeps it at 0.
    const uint32_t level = std::min(3u, *std::min_element(row.begin(), row.end()));
    if (profile->timeTrialChallengeRewards[event] < level) {
        profile->timeTrialChallengeRewards[event] = level;
        if (record != nullptr) {
            if (record->classRewards.size() <= event)
                record->classRewards.resize(event + 1, 0);
            record->classRewards[event] = level;
        }
        data.cupAwarded = 1;
        profile->showReward = true;
        // statistics is not null here, because the profile can only be found through it.
        statistics->Changed = true;
    }
}

void SetMedalIconTarget(MedalIconTarget* target)
{
    IconTarget() = target;
}

const char* MedalIconName(int32_t medal, bool rivalsShown)
{
    static const char* const kMedalIcons[3] = {"goldIcon", "silverIcon", "bronzeIcon"};
    static const char* const kRivalIcons[3] = {"leaderTopIcon", "leaderFriendIcon", "leaderNextIcon"};
    if (medal < 0 || medal > 2)
        return nullptr;
    return (rivalsShown ? kRivalIcons : kMedalIcons)[medal];
}

void PulseMedalIcon(int32_t medal)
{
    MedalIconTarget* target = IconTarget();
    if (target == nullptr || medal < 0 || medal > 2)
        return;
    const bool rivals = target->RivalsShown();
    // The other two icons are the next two medals round the cycle: for silver (1) they are bronze
    // (2) and gold (0).
    target->PulseItem(MedalIconName(medal, rivals), MedalIconName((medal + 1) % 3, rivals),
                      MedalIconName((medal + 2) % 3, rivals));
}
