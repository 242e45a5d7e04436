#pragma once
// The look-ups of the race being run that the statistics share: the track and layout variant of
// the playlist's current race (its race at the current index, the last one past the end), the
// index of its mode's title, and the time-trial score a lap gains. Tracks and mode titles are
// positions in the content tables (exact comparison); -1 when absent.
//
// Layout variant: 1 short, else 2 with shortcuts, else 0; plus 3 reversed. The time tables and
// the time-trial boards are indexed 24 * track + 4 * variant + class.

#include <cstdint>

struct PlayerStatsRecord;

inline constexpr uint32_t kNoFavourite = 1000;

// The variant of a layout's flags (each 0 or 1).
int32_t LayoutVariant(bool reverse, bool shortcuts, bool shortLayout);
// The current race's track (-1 when not in the content's track list, or without a race) and its
// layout variant (0 without a race).
int32_t GetCurrentTrackLayout(int32_t& variant);
// "S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT" for modes 0 to 3 ("INVALID" for
// others) among the content's mode names; -1 when absent.
int32_t GetRaceModeTitleIndex();
// The index of the largest non-zero count, ties to the lower index; kNoFavourite when all are 0.
uint32_t FavouriteIndex(const uint32_t* counts, int32_t count);

// The driver score a time-trial lap of `seconds` gains against the record's personal best of the
// current layout and class: with the limit 30 s on a short layout (else 45 s), a time scores
// floor(n * n / 1000) for n = trunc(100 * (limit - time)); the gain is the lap's score less the
// best's, 0 when that is not positive, and 0 for a lap at or past the limit, at or under
// 0.001 s, or with an unknown track or class.
uint32_t TimeTrialScoreGain(const PlayerStatsRecord& record, float seconds);
// A time-trial lap scored and kept: its TimeTrialScoreGain goes to the record's driver score and
// to this race's score gain, then the lap is recorded as a time of the current layout
// (PlayerStatsRecord::RecordTime).
void ScoreTimeTrialLap(PlayerStatsRecord& record, float seconds);
