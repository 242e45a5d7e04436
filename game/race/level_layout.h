#pragma once
// The layout filter of the level nodes: whether a node belongs to this race's layout, from its
// name, its template's category and the race settings. Names carry the layout: the prefixes
// "forward_" and "reverse_" (any letter case) and the tags "_short_", "_long_" and "_timetrial_".

#include <cstdint>
#include <string_view>

// The race settings the filter reads.
struct LayoutFlags {
    bool reverse = false;
    bool shortLayout = false;
    bool shortcuts = false;
    bool barrels = true;
};

// Level-node categories of the props.
enum LevelNodeCategory : int32_t {
    kCategoryTerrain = 12,
    kCategoryExplodingBarrel = 20,
    kCategoryOilBarrel = 21,
    kCategoryPlasticBarrier = 22,
    kCategoryCone = 23,
    kCategoryTyre = 24,
    kCategoryTyreStack = 25,
    kCategoryWaterBarrel = 26,
};

// False for a node of the other direction ("forward_" in a reversed race, "reverse_" else), for
// the grid nodes "forward_position0" and "reverse_position0", for barrels and cones in a race
// without barrels, and for a node whose tags miss the race's layout (short; else long with
// shortcuts; else time trial). A node without tags is in every layout.
bool IsInRaceLayout(std::string_view nodeName, int32_t category, const LayoutFlags& race);
