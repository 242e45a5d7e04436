#include "game/frontend/quick_match.h"

#include "game/frontend/playlist_system.h"
#include "host/win32/standard_rand.h"

#include <cstdint>

namespace {

constexpr uint32_t kOnline = 2;
constexpr uint32_t kPlayers = 8;
constexpr uint32_t kLaps = 5;
// A drawn reverse or short value sets its flag only above this; the draws give 0 or 1.
constexpr int32_t kLayoutThreshold = 5;

// trunc(r * scale * 10 + offset) with r = rand() / 32767.
int32_t Draw(float scale, float offset = 0.0f)
{
    const float r = float(StandardRand()) / float(kStandardRandMax);
    return int32_t(r * scale * 10.0f + offset);
}

// Entry i of the list, the last one past the end; "" for an empty list.
std::string EntryOrLast(const std::vector<std::string>& list, int32_t i)
{
    if (list.empty())
        return std::string();
    return uint32_t(i) < list.size() ? list[std::size_t(i)] : list.back();
}

}  // namespace

void BuildQuickMatchPlaylist(PlaylistSystem& playlist, const std::vector<std::string>& classNames,
                             const std::vector<std::string>& trackNames)
{
    playlist.Clear();
    playlist.Data.valueC = kPlayers;
    playlist.Data.valueB = kPlayers;
    playlist.Data.valueA = kOnline;
    const int32_t races = Draw(0.7f, 3.0f);
    for (int32_t i = 0; i < races; ++i) {
        const int32_t reverse = Draw(0.1f);
        const int32_t carClass = Draw(0.3f);
        const std::string className = EntryOrLast(classNames, carClass);
        const int32_t shortLayout = Draw(0.1f);
        RaceSettings settings;
        settings.lapCount = kLaps;
        settings.reverse = reverse > kLayoutThreshold ? 1 : 0;
        settings.shortLayout = shortLayout > kLayoutThreshold ? 1 : 0;
        settings.name = className;
        settings.carClass = uint32_t(carClass);
        const int32_t track = Draw(0.7f);
        playlist.AddRace(settings, EntryOrLast(trackNames, track), uint32_t(track));
    }
}
