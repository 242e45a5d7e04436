#pragma once
// The random playlist of a quick match: an online playlist of eight humans in eight cars with 3
// to 10 standard races of 5 laps, each in a class drawn from the content's first four and on a
// track drawn from its first eight. Draws come from the C run-time generator (StandardRand), in
// the order the formulas give, so a seed gives one playlist. Reversed and short layouts are drawn
// but never set (the draws stay below the threshold), so the races run forward on the full layout.

#include <string>
#include <vector>

class PlaylistSystem;

void BuildQuickMatchPlaylist(PlaylistSystem& playlist, const std::vector<std::string>& classNames,
                             const std::vector<std::string>& trackNames);
