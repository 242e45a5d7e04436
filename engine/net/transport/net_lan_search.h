#pragma once
// Recognises a LAN server finder's search: a ServerBrowse broadcast reaches every game port of
// the network, a client's too, which is a game's own traffic and no stranger's datagram.

#include "engine/net/transport/net_packet.h"

// True for a datagram with a right checksum that is a ServerBrowse, or a Groupped packet
// carrying ServerBrowse packets and nothing else (as a finder's flush sends it).
bool IsLanSearch(const cNetPacket& datagram);
