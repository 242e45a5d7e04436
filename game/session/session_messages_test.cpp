/*
 * Pins the byte layout of three session messages against hand-built bodies. It checks that every
 * truncated prefix and every tampered list count makes a handler list drop the body without
 * running its handler. It also checks that a peer's policy registers the thirteen session message
 * types. Bodies are assembled from little-endian appends so that each offset can be counted.
 */
#include "game/session/message_policy.h"
#include "game/session/message_type.h"
#include "game/session/peer.h"
#include "game/session/peer_msg_policy.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& to, std::initializer_list<uint8_t> bytes)
{
    to.insert(to.end(), bytes);
}

void AppendU32(Bytes& to, uint32_t value)
{
    // Low byte first: 9 gives 09 00 00 00, and 0xFFFFFFFF gives four FF bytes.
    Append(to, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}

// The body of an entry {onlineId_ "p", name_ u"N", type_ 0, endpointId_ id}.
void AppendPlayerEntry(Bytes& to, uint8_t id)
{
    // Fourteen bytes: a 4-byte length and 'p', a 4-byte length and one 16-bit 'N', a zero type
    // byte, then the 16-bit endpoint id. With a vote's 4-byte value this makes the 18 bytes per
    // vote that the hostile-count test relies on.
    Append(to, {1, 0, 0, 0, 'p', 1, 0, 0, 0, 'N', 0, 0, id, 0});
}

PlayerEntry EntryWithId(int16_t id)
{
    PlayerEntry entry;
    entry.onlineId_ = "p";
    entry.name_ = u"N";
    entry.endpointId_ = id;
    return entry;
}

Bytes PeerJoinResponseEnvelope()
{
    // Two bytes of addressee and four of type id come first, so the body starts at offset 6.
    Bytes bytes = {0x02, 0x00};                                 // addressee: endpoint 2
    AppendU32(bytes, MessageTypeIdOfName("vell::PeerJoinResponse"));
    Append(bytes, {0x00, 0x02, 0x00, 3, 0, 0, 0, 'a', 'b', 'c'});  // code 0, id 2, "abc"
    return bytes;
}

Bytes PeerJoinRemoteBody()
{
    Bytes bytes = {1, 0, 0, 0};                                 // one peer
    // The address bytes read little-endian as 0x7F000003, and the port bytes 4A 60 read as 0x604A,
    // which is 24650.
    Append(bytes, {2, 0, 0, 0, 'o', 'k', 0x03, 0x00, 0x00, 0x7F, 0x4A, 0x60, 0x03, 0x00});  // 127.0.0.3:24650, id 3
    Append(bytes, {1, 0, 0, 0, 0x03, 0x00, 1, 0, 0, 0});         // one group: peer 3, one player
    AppendPlayerEntry(bytes, 4);
    return bytes;
}

Bytes SyncElectionResetBody()
{
    Bytes bytes;
    AppendU32(bytes, 9);                                        // election 9
    AppendU32(bytes, 0xFFFFFFFF);                               // result -1
    Append(bytes, {1, 2, 0, 0, 0});                             // decided, two votes
    AppendPlayerEntry(bytes, 2);
    AppendU32(bytes, 5);
    AppendPlayerEntry(bytes, 3);
    AppendU32(bytes, 6);
    return bytes;
}

TEST(SessionMessages, PeerJoinResponseInItsEnvelopeMatchesTheLayout)
{
    vell::PeerJoinResponse response{vell::kJoinAccepted, 2, "abc"};
    Bytes written;
    WriteMessage(2, response, written);
    EXPECT_EQ(written, PeerJoinResponseEnvelope());
}

TEST(SessionMessages, PeerJoinRemoteWithOnePeerAndOneGroupReadsFromTheLayout)
{
    const Bytes bytes = PeerJoinRemoteBody();
    vell::PeerJoinRemote remote;
    ByteArchiveReader reader(bytes.data(), bytes.size());
    remote.Serialize(reader);
    ASSERT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0u);
    ASSERT_EQ(remote.peers.size(), 1u);
    EXPECT_EQ(remote.peers[0].onlineId, "ok");
    EXPECT_EQ(remote.peers[0].address, 0x7F000003u);
    EXPECT_EQ(remote.peers[0].port, 24650);
    EXPECT_EQ(remote.peers[0].endpointId, 3);
    ASSERT_EQ(remote.groups.size(), 1u);
    EXPECT_EQ(remote.groups[0].peerId, 3);
    ASSERT_EQ(remote.groups[0].players.size(), 1u);
    EXPECT_EQ(remote.groups[0].players[0].endpointId_, 4);
    EXPECT_EQ(remote.groups[0].players[0].name_, u"N");

    // Writing back what was read must reproduce the input byte for byte, so reading and writing
    // share one layout.
    Bytes written;
    ByteArchiveWriter writer(written);
    remote.Serialize(writer);
    EXPECT_EQ(written, bytes);
}

TEST(SessionMessages, SyncElectionResetWithTwoVotesMatchesTheLayout)
{
    vell::SyncElectionReset reset{9, -1, true, {{EntryWithId(2), 5}, {EntryWithId(3), 6}}};
    Bytes written;
    ByteArchiveWriter writer(written);
    reset.Serialize(writer);
    EXPECT_EQ(written, SyncElectionResetBody());
}

// A body through the handler list of its type: whether the handler ran.
template <typename T>
bool Handled(const Bytes& body)
{
    HandlerMap handlers;
    bool ran = false;
    AddHandler<T>(handlers, [&](const T&) { ran = true; });
    // Receive's result must match whether the handler ran, so a reported success never hides a
    // skipped handler.
    bool received = FindHandlerList<T>(handlers)->Receive(body.data(), body.size());
    EXPECT_EQ(received, ran);
    return ran;
}

TEST(SessionMessages, ABodyCutAtAnyFieldIsDroppedWithoutRunningAHandler)
{
    const Bytes envelope = PeerJoinResponseEnvelope();
    const Bytes response(envelope.begin() + 6, envelope.end());
    const Bytes remote = PeerJoinRemoteBody();
    const Bytes reset = SyncElectionResetBody();
    EXPECT_TRUE(Handled<vell::PeerJoinResponse>(response));
    EXPECT_TRUE(Handled<vell::PeerJoinRemote>(remote));
    EXPECT_TRUE(Handled<vell::SyncElectionReset>(reset));
    // Every length from 0 up to one short of the whole body is tried, so a cut inside any field,
    // including a string's characters, must be dropped.
    for (std::size_t size = 0; size < response.size(); ++size)
        EXPECT_FALSE(Handled<vell::PeerJoinResponse>(Bytes(response.begin(), response.begin() + size))) << size;
    for (std::size_t size = 0; size < remote.size(); ++size)
        EXPECT_FALSE(Handled<vell::PeerJoinRemote>(Bytes(remote.begin(), remote.begin() + size))) << size;
    for (std::size_t size = 0; size < reset.size(); ++size)
        EXPECT_FALSE(Handled<vell::SyncElectionReset>(Bytes(reset.begin(), reset.begin() + size))) << size;
}

TEST(SessionMessages, AHostileCountDropsTheMessage)
{
    struct Case {
        const char* what;
        uint32_t count;
    };
    // The vote list's count sits at byte 13 of the reset body; two votes of 18 bytes follow.
    const Case cases[] = {{"0x7FFFFFFF", 0x7FFFFFFF}, {"negative", 0xFFFFFFFF}, {"one above what fits", 3}};
    for (const Case& test : cases) {
        Bytes reset = SyncElectionResetBody();
        for (int i = 0; i < 4; ++i)
            reset[9 + i] = uint8_t(test.count >> (8 * i));
        EXPECT_FALSE(Handled<vell::SyncElectionReset>(reset)) << test.what;

        Bytes remote = PeerJoinRemoteBody();
        for (int i = 0; i < 4; ++i)
            remote[i] = uint8_t(test.count >> (8 * i));
        EXPECT_FALSE(Handled<vell::PeerJoinRemote>(remote)) << test.what;
    }
}

}  // namespace

namespace {

TEST(PeerMsgPolicy, HandlesAndSendsTheThirteenSessionMessagesWithMode1)
{
    SessionManager manager;
    // The peer is built with id 2 on its own manager, and the policy's owner must be that peer.
    auto peer = std::make_shared<Peer>(manager, 0, 2, PeerAddress{}, "p");
    PeerMsgPolicy policy(*peer);
    const char* const names[] = {"vell::PeerJoinRequest", "vell::PeerJoinResponse", "vell::PeerJoinRemote",
                                 "vell::PeerLeave", "vell::PlayersAddRequest", "vell::PlayersAddResponse",
                                 "vell::PlayersLeave", "vell::SyncPointWait", "vell::SyncPointSignal",
                                 "vell::SyncPointReset", "vell::SyncElectionVote", "vell::SyncElectionResult",
                                 "vell::SyncElectionReset"};
    // Each of the thirteen names must have exactly one handler. FindMessageHandler must report 1
    // for each of them and 0 for an unregistered name.
    EXPECT_EQ(policy.handlers_.size(), 13u);
    EXPECT_EQ(policy.sendTypes_.size(), 13u);
    for (const char* name : names) {
        EXPECT_EQ(policy.handlers_.count(MessageTypeIdOfName(name)), 1u) << name;
        EXPECT_EQ(FindMessageHandler(MessageTypeIdOfName(name), policy), 1u) << name;
    }
    EXPECT_EQ(policy.owner_, peer.get());
    EXPECT_EQ(FindMessageHandler(MessageTypeIdOfName("Unknown"), policy), 0u);
}

}  // namespace
