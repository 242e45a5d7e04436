// The details of a downloaded leaderboard entry: whatever the bytes, the reader returns columns
// with indices 0 to 15 and types a board allows, or none, and reads nothing past the end.

#include "engine/online/leaderboard_details.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const LeaderboardColumnValue& column : ReadLeaderboardDetails(data, size)) {
        if (column.column < 0 || column.column > 15 || !IsLeaderboardColumnType(column.value.type) || column.value.type > 7)
            std::abort();
    }
    return 0;
}
