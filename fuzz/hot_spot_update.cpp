// HotSpotUpdate messages from the network: a message read whole is written again and must read
// back the same bytes; only the 17 bytes of the whole message read.

#include "game/session/game/player_messages.h"
#include "game/session/message_type.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int16_t addressee = 0;
    HotSpotUpdate message;
    if (!ReadMessage(data, size, addressee, message))
        return 0;
    if (size != 17)
        std::abort();
    std::vector<uint8_t> written;
    WriteMessage(addressee, message, written);
    if (written.size() != size || !std::equal(written.begin(), written.end(), data))
        std::abort();
    return 0;
}
