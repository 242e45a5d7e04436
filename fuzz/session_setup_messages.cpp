// Race set-up messages from the network: the first byte picks the message type, the rest is that
// message in its envelope. A message read whole is written again and must read back the same.

#include "game/session/message_type.h"
#include "game/session/session_messages.h"
#include "game/states/setup_messages/setup_messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <typename T>
void ReadAndRewrite(const uint8_t* data, size_t size)
{
    int16_t addressee = 0;
    T message;
    if (!ReadMessage(data, size, addressee, message))
        return;
    std::vector<uint8_t> written;
    WriteMessage(addressee, message, written);
    if (written.size() != size || !std::equal(written.begin(), written.end(), data))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 5) {
    case 0: ReadAndRewrite<HotSpotList>(data + 1, size - 1); break;
    case 1: ReadAndRewrite<GridPosition>(data + 1, size - 1); break;
    case 2: ReadAndRewrite<CarDetails>(data + 1, size - 1); break;
    case 3: ReadAndRewrite<vell::PlayersLeave>(data + 1, size - 1); break;
    default: ReadAndRewrite<vell::PlayersAddRequest>(data + 1, size - 1); break;
    }
    return 0;
}
