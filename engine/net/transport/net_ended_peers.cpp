/*
 * Keeps a fixed table of ended peers, each live until its forget time, with 0 marking an empty
 * slot.
 */
#include "engine/net/transport/net_ended_peers.h"

void cNetEndedPeers::Remember(const cNetAddress& address, uint64_t now)
{
    cEntry* slot = &m_entries[0];
    for (cEntry& entry : m_entries) {
        if (entry.forgetTime != 0 && SamePeer(entry.address, address)) {
            slot = &entry;
            break;
        }
        // Remember reuses the peer's own entry; otherwise it overwrites the earliest forget time,
        // which puts empty slots first.
        if (entry.forgetTime < slot->forgetTime)
            slot = &entry;
    }
    *slot = cEntry{address, now + kNetEndedPeerMemory};
}

bool cNetEndedPeers::Holds(const cNetAddress& address, uint64_t now) const
{
    for (const cEntry& entry : m_entries) {
        if (now < entry.forgetTime && SamePeer(entry.address, address))
            return true;
    }
    return false;
}
