#pragma once
// A leaderboard write request as 32-bit words, the form in which a profile's save keeps the
// writes it has not uploaded yet. Per group: its profile index and its entry count; per entry:
// its board key and its value count; per value: its column, its type and its 64 bits (low word
// first). Groups follow one another up to the end of the words, so that the words of two requests
// one after the other are those of both.

#include "engine/online/leaderboard.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// How many entries the request's groups hold together.
std::size_t CountLeaderboardEntries(const LeaderboardWriteRequest& request);

// Appends the request's words.
void AppendLeaderboardWriteWords(const LeaderboardWriteRequest& request, std::vector<uint32_t>& words);

// The request the words hold; nullopt when they do not read whole: a count that runs past the
// end, a column outside 0 to 15 or a type a board refuses.
std::optional<LeaderboardWriteRequest> ReadLeaderboardWriteWords(std::span<const uint32_t> words);
