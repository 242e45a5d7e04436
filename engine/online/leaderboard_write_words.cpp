/*
 * Converts a leaderboard write request into a flat run of 32-bit words and back.
 * AppendLeaderboardWriteWords writes each group, entry and value in order.
 * ReadLeaderboardWriteWords walks the same layout through cWordReader, which checks every count
 * against the words left before anything is sized from it, so a damaged blob yields nullopt
 * instead of an out-of-range read or a huge allocation. ReadEntry and ReadValue do no bounds
 * checks of their own and rely on the counts their callers have already checked.
 */
#include "engine/online/leaderboard_write_words.h"

namespace {

constexpr std::size_t kGroupWords = 2;      // profile index, entry count
constexpr std::size_t kEntryWords = 2;      // key, value count
constexpr std::size_t kValueWords = 4;      // column, type, low bits, high bits

// Reads words from the front of a span, never past its end.
class cWordReader {
public:
    explicit cWordReader(std::span<const uint32_t> words) : m_words(words) {}

    bool AtEnd() const { return m_at == m_words.size(); }
    std::size_t Left() const { return m_words.size() - m_at; }
    uint32_t Next() { return m_words[m_at++]; }
    // The next word as a count of items of `itemWords` words each; false when that many items
    // cannot follow.
    bool Count(std::size_t itemWords, std::size_t& count)
    {
        if (AtEnd())
            return false;
        count = Next();
        // Dividing the words left, rather than multiplying the count, cannot overflow. With 10
        // words left and 4-word items, at most 2 items pass, and an entry count of 0x40000000
        // fails at once.
        return count <= Left() / itemWords;
    }

private:
    std::span<const uint32_t> m_words;
    std::size_t m_at = 0;
};

// Reads four words unchecked, because the value count checked in ReadEntry guarantees them. The
// column goes through int32_t, so a word of 0xFFFFFFFF reads as -1 and fails the range test. The
// type is tested as the whole word before it is narrowed to a byte.
bool ReadValue(cWordReader& reader, LeaderboardColumnValue& value)
{
    value.column = int32_t(reader.Next());
    const uint32_t type = reader.Next();
    const uint64_t low = reader.Next();
    const uint64_t high = reader.Next();
    if (value.column < 0 || value.column > 15 || !IsLeaderboardColumnType(int32_t(type)) || type > LeaderboardValue::kNone)
        return false;
    value.value.type = uint8_t(type);
    value.value.bits = high << 32 | low;
    return true;
}

bool ReadEntry(cWordReader& reader, LeaderboardEntry& entry)
{
    entry.key = int32_t(reader.Next());
    std::size_t values = 0;
    if (!reader.Count(kValueWords, values))
        return false;
    // This resize is bounded because Count has already limited the count to what the remaining
    // words can hold.
    entry.values.resize(values);
    for (LeaderboardColumnValue& value : entry.values) {
        if (!ReadValue(reader, value))
            return false;
    }
    return true;
}

}  // namespace

std::size_t CountLeaderboardEntries(const LeaderboardWriteRequest& request)
{
    std::size_t entries = 0;
    for (const LeaderboardUserEntry& group : request)
        entries += group.entries.size();
    return entries;
}

void AppendLeaderboardWriteWords(const LeaderboardWriteRequest& request, std::vector<uint32_t>& words)
{
    for (const LeaderboardUserEntry& group : request) {
        words.push_back(uint32_t(group.profileIndex));
        words.push_back(uint32_t(group.entries.size()));
        for (const LeaderboardEntry& entry : group.entries) {
            words.push_back(uint32_t(entry.key));
            words.push_back(uint32_t(entry.values.size()));
            for (const LeaderboardColumnValue& value : entry.values) {
                words.push_back(uint32_t(value.column));
                words.push_back(value.value.type);
                words.push_back(uint32_t(value.value.bits));
                words.push_back(uint32_t(value.value.bits >> 32));
            }
        }
    }
}

std::optional<LeaderboardWriteRequest> ReadLeaderboardWriteWords(std::span<const uint32_t> words)
{
    LeaderboardWriteRequest request;
    cWordReader reader(words);
    while (!reader.AtEnd()) {
        if (reader.Left() < kGroupWords)
            return std::nullopt;
        // The group is appended before it is read, but any failure discards the whole request, so
        // a half-read group is never returned.
        LeaderboardUserEntry& group = request.emplace_back();
        group.profileIndex = int32_t(reader.Next());
        std::size_t entries = 0;
        if (!reader.Count(kEntryWords, entries))
            return std::nullopt;
        group.entries.resize(entries);
        for (LeaderboardEntry& entry : group.entries) {
            // Checked again for each entry because the values of earlier entries may have used up
            // the words the entry count was checked against.
            if (reader.Left() < kEntryWords || !ReadEntry(reader, entry))
                return std::nullopt;
        }
    }
    return request;
}
