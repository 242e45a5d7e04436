// The game's session messages from the network: the first byte picks the message type, the rest
// is that message in its envelope. A message read whole is written again and must read back the
// same; a car sample that passes the plausibility check decodes to finite values.

#include "game/session/game/car_sample.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/player_messages.h"
#include "game/session/message_type.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <typename T>
bool ReadAndRewrite(const uint8_t* data, size_t size, T& message)
{
    int16_t addressee = 0;
    if (!ReadMessage(data, size, addressee, message))
        return false;
    std::vector<uint8_t> written;
    T copy = message;
    WriteMessage(addressee, copy, written);
    if (written.size() != size || !std::equal(written.begin(), written.end(), data))
        std::abort();
    return true;
}

template <typename T>
void ReadAndRewrite(const uint8_t* data, size_t size)
{
    T message;
    ReadAndRewrite(data, size, message);
}

void CheckSample(const uint8_t* data, size_t size)
{
    CarSampleData body;
    if (!ReadAndRewrite(data, size, body) || !IsPlausibleSample(body))
        return;
    const CarSample sample = DecodeCarSample(body);
    const float values[] = {sample.orientation[0], sample.orientation[1], sample.position.x, sample.position.y,
                            sample.position.z, sample.linearVelocity.x, sample.angularVelocity.z, sample.controls[3]};
    for (float value : values) {
        if (!std::isfinite(value))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 4) {
    case 0: CheckSample(data + 1, size - 1); break;
    case 1: ReadAndRewrite<HotSpotUpdate>(data + 1, size - 1); break;
    case 2: ReadAndRewrite<PlayerStatus>(data + 1, size - 1); break;
    default: ReadAndRewrite<Playlist>(data + 1, size - 1); break;
    }
    return 0;
}
