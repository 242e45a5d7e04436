#pragma once
// The one-byte target of the game's Data packets: ids 0 to 253 as themselves, 254 for -2
// (every client but the sender) and 255 for -1 (every client). The game server therefore
// gives client ids below kNetGameClientIdLimit only.

#include "engine/net/transport/net_packet.h"

#include <cstdint>

inline constexpr int32_t kNetGameClientIdLimit = 254;

NetResult WriteGameTarget(cNetPacket& packet, int32_t target);
// Packet_Read_NoData when the byte is missing.
NetResult ReadGameTarget(cNetPacket& packet, int32_t& target);
