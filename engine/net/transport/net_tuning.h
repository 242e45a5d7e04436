#pragma once
// The tuning values of the network layer (times in milliseconds). The network API owns them;
// the transport, connections, channels and interfaces read them without a lock, so they are
// set before any network thread starts.

#include <cstdint>

struct cNetTuning {
    uint16_t DefaultPort = 0;
    uint32_t MaxDatagramSize = 1024;        // largest datagram; the budget of a Groupped packet
    uint64_t SocketWorkerPeriod = 50;       // wait of a socket receive worker
    uint64_t InterfaceWorkerPeriod = 50;    // worker period of an interface without its own
    uint64_t ServerWorkerPeriod = 20;
    uint64_t ClientWorkerPeriod = 10;
    uint64_t PingIdleTime = 4000;
    uint64_t PingReportPeriod = 2000;
    uint64_t HandshakeTimeout = 1500;
    uint64_t ServerDisconnectLinger = 2000;
    uint64_t ClientDisconnectLinger = 1000;
    uint64_t ReconnectDelay = 1200;
    uint32_t KeySize = 128;
    uint32_t ClientIdLimit = 0;
    uint32_t ConnectAttempts = 3;
};

// The process's tuning values, defaults until changed.
cNetTuning& NetTuning();
