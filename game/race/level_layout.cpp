/*
 * Decides whether a level node belongs to the current race layout: a lower-case copy of its name
 * is checked against the direction prefixes and layout tags, and barrels and cones are dropped
 * when the race has no barrels.
 */
#include "game/race/level_layout.h"

#include <string>

namespace {

// One bit per layout; a node's tags are the union of the bits found in its name.
constexpr uint32_t kShortTag = 1;
constexpr uint32_t kTimeTrialTag = 2;
constexpr uint32_t kLongTag = 4;
// All bits set, so an untagged node matches every layout.
constexpr uint32_t kEveryLayout = 255;

bool IsBarrelOrCone(int32_t category)
{
    return category == kCategoryExplodingBarrel || category == kCategoryOilBarrel || category == kCategoryCone ||
           category == kCategoryWaterBarrel;
}

}  // namespace

bool IsInRaceLayout(std::string_view nodeName, int32_t category, const LayoutFlags& race)
{
    std::string name(nodeName);
    // Only ASCII capitals are lowered, which makes the prefix and tag checks case-insensitive.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    const std::string_view lower(name);
    const std::string_view foreign = race.reverse ? "forward_" : "reverse_";
    if (lower.starts_with(foreign) || lower.starts_with("forward_position0") || lower.starts_with("reverse_position0"))
        return false;
    if (!race.barrels && IsBarrelOrCone(category))
        return false;
    uint32_t tags = 0;
    if (lower.find("_long_") != std::string_view::npos)
        tags |= kLongTag;
    if (lower.find("_timetrial_") != std::string_view::npos)
        tags |= kTimeTrialTag;
    if (lower.find("_short_") != std::string_view::npos)
        tags |= kShortTag;
    if (tags == 0)
        tags = kEveryLayout;
    // Short takes precedence over shortcuts; "rock_long_timetrial_1" has tags 6 and is taken in
    // long and time-trial races but not in short ones.
    const uint32_t layout = race.shortLayout ? kShortTag : race.shortcuts ? kLongTag : kTimeTrialTag;
    return (tags & layout) != 0;
}
