#pragma once
// Which page scripts the race HUD runs, and the page-building Lua global each one offers: the
// shared scripts, the fly-by, race-start and race-outro pages, then the scripts of the race mode
// and the playlist's game type (a hot-spot race runs none of its own).

#include <cstdint>
#include <vector>

struct HudScript {
    const char* file;
    const char* function;
};

// The mode's and game type's scripts in the order they run; `raceCount` is the playlist's
// number of races (a time trial of one race shows its summary, of more a results board).
std::vector<HudScript> HudModeScripts(uint32_t raceMode, uint32_t gameType, uint32_t raceCount);
