// The leaderboard writes a profile's save keeps: whatever the words, the reader returns a request
// that writes back to the same words, or none, and reads nothing past the end.

#include "engine/online/leaderboard_write_words.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint32_t> words(size / 4);
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * 4);
    const auto request = ReadLeaderboardWriteWords(words);
    if (!request)
        return 0;
    std::vector<uint32_t> written;
    AppendLeaderboardWriteWords(*request, written);
    if (written != words)
        std::abort();
    return 0;
}
