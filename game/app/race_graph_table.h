#pragma once
// RaceGraphTable: the race graphs of a track by name: a fixed table of 63 buckets of entries
// {hash of the name, name, list of points}, the hash h = h * 31 + byte over the name's bytes and
// the bucket the hash mod 63. Insert always appends a new entry, even for a name already
// present; Find gives the first entry of the name, so a second graph of a name that its caller
// fills through Find adds to the first entry's points.

#include "engine/core/math/vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RaceGraphTable {
public:
    static constexpr std::size_t kBucketCount = 63;
    using Points = std::vector<float3>;

    void Insert(std::string_view name);
    // The points of the first entry of the name; null when there is none.
    Points* Find(std::string_view name);
    const Points* Find(std::string_view name) const;
    std::size_t EntryCount() const;

    static uint32_t Hash(std::string_view name);

private:
    struct Entry {
        uint32_t hash;
        std::string name;
        Points points;
    };
    std::array<std::vector<Entry>, kBucketCount> m_buckets;
};
