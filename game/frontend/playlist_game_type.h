#pragma once
// Game types of the playlist (PlaylistData::valueA): a race of one local player, a split-screen
// race, or a race over the network.

#include <cstdint>

inline constexpr uint32_t kGameTypeSingle = 0;
inline constexpr uint32_t kGameTypeMultiplayer = 1;
inline constexpr uint32_t kGameTypeOnline = 2;
