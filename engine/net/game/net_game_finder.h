#pragma once
// The game's LAN server finder: a record also holds the server's name (in its text) and its
// maximum and connected client counts, read from the rest of the ServerInformation.

#include "engine/net/finder/net_server_finder.h"

class cNetServerRecord_Game : public cNetServerRecord {
public:
    uint32_t maxClients = 0;
    uint32_t clients = 0;
};

class cNetServerFinder_Game : public cNetServerFinder {
    BRISOLT_CLASS(cNetServerFinder_Game, cNetServerFinder);

public:
    // The engine's reading, then the name, the maximum and the connected clients;
    // Packet_Read_NoData when any is cut short.
    NetResult ParseInformation(cNetServerRecord& record, cNetPacket& packet) override;

protected:
    cNetServerRecord* CreateRecord() override;
};
