// The game's session messages from the network. The first byte picks the message type, the second
// its addressee (the host peer, the host's player or the joiner's player); the rest is the body.
// A message read whole is written again and must read back the same; a car sample that passes
// the plausibility check decodes to finite values. Then the message arrives from the network at
// a host (from its joiner) and at the joiner (from the host), on each kind of connection, whose
// game policies handle it and pass on what they pass on.

#include "game/race/systems/lap_info.h"
#include "game/session/game/car_sample.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/one_race_game_test_support.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/player_messages.h"
#include "game/session/message_routing.h"
#include "game/session/message_type.h"
#include "game/session/session_messages.h"
#include "game/session/session_pipes_test_support.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/setup_messages/setup_messages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace {

using session_pipes::Machine;

// A host and one joining machine with a player each, every game policy in place.
class Sessions {
public:
    Sessions() : host(0x7F000001u), joiner(0x7F000002u)
    {
        CreateOneRaceGame()->joining = true;
        PeerSessionSettings settings;
        settings.capacity = 8;
        host.manager.CreateSession(settings, 0, std::make_shared<GameSessionListener>(host.manager));
        host.Session()->HostSession();
        joiner.manager.CreateSession(settings, 0, std::make_shared<GameSessionListener>(joiner.manager));
        joiner.Session()->JoinSession();
        network.Link(host, joiner);
        Route(*joiner.Session()->GetHostPeer(), vell::PeerJoinRequest{"joiner"});
        network.Pump();
        if (joiner.Session() == nullptr || joiner.Session()->GetLocalPeer() == nullptr ||
            host.Session()->CountPlayers() != 2)
            std::abort();
    }

    // The addressee of the choice: the host peer, the host's player or the joiner's player.
    int16_t Addressee(uint8_t choice) const
    {
        switch (choice % 3) {
        case 0: return host.Session()->GetHostPeer()->endpointId_;
        case 1: return host.Session()->GetHostPeer()->players_.at(0)->endpointId_;
        default: return joiner.Session()->GetLocalPeer()->players_.at(0)->endpointId_;
        }
    }

    // The bytes reach the host from the joiner and the joiner from the host, with all they set off,
    // on the reliable connection and then on the unreliable one (which takes only car samples).
    void Deliver(const std::vector<uint8_t>& envelope)
    {
        for (Machine* machine : {&host, &joiner}) {
            for (const std::shared_ptr<session_pipes::Pipe>& pipe : machine->pipes) {
                if (machine->Session() != nullptr)
                    ReceiveSessionBytes(machine->manager, *pipe, envelope.data(), envelope.size());
                network.Pump();
            }
        }
    }

    session_pipes::Network network;
    Machine host;
    Machine joiner;
};

Sessions& TheSessions()
{
    static Sessions* sessions = new Sessions();
    return *sessions;
}

template <typename T>
bool ReadAndRewrite(const std::vector<uint8_t>& bytes, T& message)
{
    int16_t addressee = 0;
    if (!ReadMessage(bytes.data(), bytes.size(), addressee, message))
        return false;
    std::vector<uint8_t> written;
    T copy = message;
    WriteMessage(addressee, copy, written);
    if (written != bytes)
        std::abort();
    return true;
}

void CheckSample(const CarSampleData& body)
{
    if (!IsPlausibleSample(body))
        return;
    const CarSample sample = DecodeCarSample(body);
    const float values[] = {sample.orientation[0], sample.orientation[1], sample.position.x, sample.position.y,
                            sample.position.z, sample.linearVelocity.x, sample.angularVelocity.z, sample.controls[3]};
    for (float value : values) {
        if (!std::isfinite(value))
            std::abort();
    }
}

// The envelope of a T to the addressee around the body.
template <typename T>
std::vector<uint8_t> Envelope(int16_t addressee, const uint8_t* body, size_t size)
{
    std::vector<uint8_t> bytes;
    T empty;
    WriteMessage(addressee, empty, bytes);
    bytes.resize(6);
    bytes.insert(bytes.end(), body, body + size);
    return bytes;
}

template <typename T>
void Check(int16_t addressee, const uint8_t* body, size_t size)
{
    const std::vector<uint8_t> envelope = Envelope<T>(addressee, body, size);
    T message;
    if (!ReadAndRewrite(envelope, message))
        return;
    if constexpr (std::is_same_v<T, CarSampleData>)
        CheckSample(message);
    TheSessions().Deliver(envelope);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int16_t addressee = TheSessions().Addressee(data[1]);
    const uint8_t* body = data + 2;
    const size_t length = size - 2;
    switch (data[0] % 13) {
    case 0: Check<CarSampleData>(addressee, body, length); break;
    case 1: Check<HotSpotUpdate>(addressee, body, length); break;
    case 2: Check<PlayerStatus>(addressee, body, length); break;
    case 3: Check<Playlist>(addressee, body, length); break;
    case 4: Check<RequestGameInfo>(addressee, body, length); break;
    case 5: Check<CarDetails>(addressee, body, length); break;
    case 6: Check<GridPosition>(addressee, body, length); break;
    case 7: Check<RaceOver>(addressee, body, length); break;
    case 8: Check<HotSpotList>(addressee, body, length); break;
    case 9: Check<FinishedEliminationWarmUps>(addressee, body, length); break;
    case 10: Check<StartElimination>(addressee, body, length); break;
    case 11: Check<StartLobbyCountdown>(addressee, body, length); break;
    default: Check<LapInfo>(addressee, body, length); break;
    }
    return 0;
}
