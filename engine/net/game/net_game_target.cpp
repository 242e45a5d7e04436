/*
 * Writes the target's low byte, so -1 becomes 255 and -2 becomes 254; reading maps those back and
 * returns every other byte as an id.
 */
#include "engine/net/game/net_game_target.h"

NetResult WriteGameTarget(cNetPacket& packet, int32_t target)
{
    uint8_t byte = static_cast<uint8_t>(target);
    return packet.WriteBytes(&byte, 1);
}

NetResult ReadGameTarget(cNetPacket& packet, int32_t& target)
{
    uint8_t byte = 0;
    NetResult read = packet.ReadU8(byte);
    if (read != NetResult::OK)
        return read;
    target = byte == 255 ? -1 : byte == 254 ? -2 : byte;
    return NetResult::OK;
}
