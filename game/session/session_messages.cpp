/*
 * Gives each session message one Serialize that both writes and reads it; the archive's direction
 * decides which. The order of calls in each body is the wire layout, so reordering fields changes
 * the bytes other machines expect. Lists of records go through SerializeRecords, and player lists
 * through SerializePlayerEntries.
 */
#include "game/session/session_messages.h"

namespace vell {

namespace {

// Hands SerializeList each record type's kLeastBytes, together with a lambda that serialises one
// element. For PeerEntry that is 12: a 4-byte string length, a 4-byte address, a 2-byte port and a
// 2-byte endpoint id.
template <typename T>
void SerializeRecords(std::vector<T>& list, ByteArchive& archive)
{
    SerializeList(list, archive, T::kLeastBytes, [](T& element, ByteArchive& on) { element.Serialize(on); });
}

}  // namespace

void PeerJoinRequest::Serialize(ByteArchive& archive)
{
    SerializeString(onlineId, archive);
}

void PeerJoinResponse::Serialize(ByteArchive& archive)
{
    archive.UChar(result);
    archive.Short(endpointId);
    SerializeString(onlineId, archive);
}

void PeerEntry::Serialize(ByteArchive& archive)
{
    SerializeString(onlineId, archive);
    archive.UInt(address);
    archive.UShort(port);
    archive.Short(endpointId);
}

void PlayerGroup::Serialize(ByteArchive& archive)
{
    archive.Short(peerId);
    SerializePlayerEntries(players, archive);
}

void PeerJoinRemote::Serialize(ByteArchive& archive)
{
    SerializeRecords(peers, archive);
    SerializeRecords(groups, archive);
}

void PeerLeave::Serialize(ByteArchive& archive)
{
    archive.Short(endpointId);
}

void PlayersAddRequest::Serialize(ByteArchive& archive)
{
    archive.Short(peerId);
    // kMaxRacePlayers is passed as a limit here and in PlayersLeave, unlike the other player
    // lists.
    SerializePlayerEntries(players, archive, kMaxRacePlayers);
}

void PlayersAddResponse::Serialize(ByteArchive& archive)
{
    archive.UChar(result);
    archive.Short(peerId);
    SerializePlayerEntries(players, archive);
}

void PlayersLeave::Serialize(ByteArchive& archive)
{
    // Each id is a 16-bit value, so 2 is the element size given.
    SerializeList(endpointIds, archive, 2, [](int16_t& id, ByteArchive& on) { on.Short(id); }, kMaxRacePlayers);
}

void SyncPointWait::Serialize(ByteArchive& archive)
{
    archive.UInt(syncPointId);
    player.Serialize(archive);
}

void SyncPointSignal::Serialize(ByteArchive& archive)
{
    archive.UInt(syncPointId);
}

void SyncPointReset::Serialize(ByteArchive& archive)
{
    archive.UInt(syncPointId);
    SerializePlayerEntries(waiting, archive);
}

void SyncVote::Serialize(ByteArchive& archive)
{
    voter.Serialize(archive);
    archive.UInt(value);
}

void SyncElectionVote::Serialize(ByteArchive& archive)
{
    archive.UInt(electionId);
    voter.Serialize(archive);
    archive.UInt(value);
}

void SyncElectionResult::Serialize(ByteArchive& archive)
{
    archive.UInt(electionId);
    archive.Int(result);
}

void SyncElectionReset::Serialize(ByteArchive& archive)
{
    archive.UInt(electionId);
    archive.Int(result);
    archive.Bool(decided);
    SerializeRecords(votes, archive);
}

}  // namespace vell
