// Session bytes from the network: the first byte picks the receiving machine (even: the host,
// odd: a joined machine), the rest is one session message in its envelope, handed to the peers
// listening on that machine's link as the transport would, with whatever the handlers send in
// turn delivered too. Both machines carry players and a sync point, so every handler has
// something to work on.

#include "game/session/message_routing.h"
#include "game/session/session_messages.h"
#include "game/session/session_pipes_test_support.h"
#include "game/session/sync_point.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

PlayerEntry Entry(const char* onlineId)
{
    PlayerEntry entry;
    entry.onlineId_ = onlineId;
    entry.name_ = u"Driver";
    return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    using session_pipes::Machine;
    session_pipes::Network network;
    Machine host(0x7F000001u);
    Machine joiner(0x7F000002u);
    PeerSessionSettings settings;
    settings.hostOnlineId = "host";
    settings.capacity = 8;
    host.manager.CreateSession(settings, 0, nullptr);
    host.Session()->HostSession();
    joiner.manager.CreateSession(settings, 0, nullptr);
    joiner.Session()->JoinSession();
    network.Link(host, joiner);
    Route(*joiner.Session()->GetHostPeer(), vell::PeerJoinRequest{"joiner"});
    network.Pump();
    if (joiner.Session() == nullptr)
        std::abort();
    Route(*host.Session()->GetHostPeer(), vell::PlayersAddRequest{1, {Entry("h")}});
    Route(*joiner.Session()->GetHostPeer(), vell::PlayersAddRequest{2, {Entry("j")}});
    network.Pump();
    WaitAtSyncPoint(*joiner.Session(), *joiner.Session()->GetSyncPoint(1));
    network.Pump();

    Machine& receiver = data[0] % 2 == 0 ? host : joiner;
    const std::shared_ptr<session_pipes::Pipe> link = receiver.pipes[0];
    ReceiveSessionBytes(receiver.manager, *link, data + 1, size - 1);
    network.Pump();
    return 0;
}
