/*
 * Works out the current race's track index and layout variant, its mode's title index, and the
 * driver score a time-trial lap gains. Each looks up CurrentRace and the content system's track or
 * mode name lists, and gives -1 when either is missing. ScoreTimeTrialLap takes the gain before
 * recording the lap, so the lap is scored against the previous best.
 */
#include "game/frontend/game_stats_current_race.h"

#include "game/app/game_content_system.h"
#include "game/frontend/current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

int32_t PositionIn(const std::vector<std::string>& list, const std::string& text)
{
    const auto found = std::find(list.begin(), list.end(), text);
    // The first exact match is used, so duplicate names resolve to the lower position.
    return found != list.end() ? int32_t(found - list.begin()) : -1;
}

// floor(n * n / 1000) for n = trunc(100 * (limit - seconds)), the product unsigned 32-bit.
uint32_t LapScore(double limit, double seconds)
{
    // Example: limit 45 and 40.5 s give n = trunc(450) = 450, and 450 * 450 / 1000 = 202.
    const uint32_t n = uint32_t(int32_t(std::trunc(100.0 * (limit - seconds))));
    return n * n / 1000u;
}

}  // namespace

int32_t LayoutVariant(bool reverse, bool shortcuts, bool shortLayout)
{
    // The short layout wins over shortcuts, so short plus shortcuts gives 1. Reversed with
    // shortcuts gives 2 + 3 = 5. The range is 0 to 5.
    return (shortLayout ? 1 : shortcuts ? 2 : 0) + (reverse ? 3 : 0);
}

int32_t GetCurrentTrackLayout(int32_t& variant)
{
    // Set before any return, so every failure path leaves a variant of 0.
    variant = 0;
    const PlaylistRace* race = CurrentRace();
    if (race == nullptr)
        return -1;
    const RaceSettings& settings = race->settings;
    variant = LayoutVariant(settings.reverse != 0, settings.shortcuts != 0, settings.shortLayout != 0);
    const GameContentSystem* content = GameContentSystem::Instance();
    // -1 also when the content system is missing, even though the variant is already set.
    return content != nullptr ? PositionIn(content->Tracks, race->trackName) : -1;
}

int32_t GetRaceModeTitleIndex()
{
    static const char* const kTitles[] = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT"};
    const PlaylistRace* race = CurrentRace();
    const GameContentSystem* content = GameContentSystem::Instance();
    if (race == nullptr || content == nullptr)
        return -1;
    const uint32_t mode = race->settings.raceMode;
    // A mode past 3 looks up "INVALID", which gives -1 unless the content lists that name.
    return PositionIn(content->GameModes, mode < std::size(kTitles) ? kTitles[mode] : "INVALID");
}

uint32_t FavouriteIndex(const uint32_t* counts, int32_t count)
{
    uint32_t favourite = kNoFavourite;
    uint32_t most = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A strict comparison keeps the earlier index on ties: counts {0, 3, 3} give 1, and all
        // zeros give kNoFavourite.
        if (counts[i] != 0 && counts[i] > most) {
            most = counts[i];
            favourite = uint32_t(i);
        }
    }
    return favourite;
}

uint32_t TimeTrialScoreGain(const PlayerStatsRecord& record, float seconds)
{
    const PlaylistRace* race = CurrentRace();
    // The limit comes from the current race's short flag. Without a race the limit is 45 s.
    const float limit = race != nullptr && race->settings.shortLayout != 0 ? 30.0f : 45.0f;
    int32_t variant = 0;
    const int32_t track = GetCurrentTrackLayout(variant);
    // The negated comparison also rejects NaN, since NaN fails both tests.
    if (!(seconds < limit && seconds > 0.001f) || record.classIndex < 0 || track < 0)
        return 0;
    const uint32_t best = record.BestTimeEntry(track, variant);
    // Best times are kept in milliseconds, hence the factor 0.001. Both 0 and kNoTime mean no
    // best, which scores 0.
    const uint32_t old = best != 0 && best != TimeTrialStatistics::kNoTime ? LapScore(limit, best * 0.001) : 0;
    const uint32_t gained = LapScore(limit, seconds);
    // Example at limit 45: a best of 41 s scores n = 400, giving 160, and a lap of 40.5 s scores
    // 202, so the gain is 42. A slower lap gains 0.
    return old < gained ? gained - old : 0;
}

void ScoreTimeTrialLap(PlayerStatsRecord& record, float seconds)
{
    // Taken before RecordTime, which may replace the best this gain is measured against.
    const uint32_t gain = TimeTrialScoreGain(record, seconds);
    record.statistics.raceScoreGain += gain;
    record.statistics.driverScore_ += gain;
    record.RecordTime(seconds);
}
