/*
 * Game finder whose records are cNetServerRecord_Game. After the engine reads the identity, it
 * reads the name, the maximum and the connected count. An engine error is returned as is, and any
 * short read gives Packet_Read_NoData.
 */
#include "engine/net/game/net_game_finder.h"

BRISOLT_REGISTER_CLASS(cNetServerFinder_Game);

cNetServerRecord* cNetServerFinder_Game::CreateRecord()
{
    return new cNetServerRecord_Game;
}

NetResult cNetServerFinder_Game::ParseInformation(cNetServerRecord& record, cNetPacket& packet)
{
    NetResult identity = cNetServerFinder::ParseInformation(record, packet);
    if (identity != NetResult::OK)
        return identity;
    auto& game = static_cast<cNetServerRecord_Game&>(record);
    if (packet.ReadString(game.text) != NetResult::OK || packet.ReadU32(game.maxClients) != NetResult::OK ||
        packet.ReadU32(game.clients) != NetResult::OK)
        return NetResult::Packet_Read_NoData;
    return NetResult::OK;
}
