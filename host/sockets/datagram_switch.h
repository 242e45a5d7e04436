#pragma once
// A deterministic in-memory datagram network for tests. While a switch is in use
// (sockets_host::UseSwitch), every socket made afterwards is a port of the switch instead of a
// system socket: sends are recorded, then lost, duplicated, held back or delayed as the seeded
// settings say, and received once the switch's clock has reached their delivery time.
// Broadcasts reach the sockets bound to each LAN address (simulated_lan.h) on the port. No
// system call is made. Thread-safe.

#include "host/sockets/winsock.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <vector>

struct cSwitchSettings {
    uint32_t seed = 1;
    double loss = 0;            // chance that a datagram is dropped
    double duplication = 0;     // chance that it is delivered twice
    double reordering = 0;      // chance that it is held back behind later ones
    uint64_t delay = 0;         // milliseconds before delivery
    uint64_t holdBack = 30;     // extra delay of a held-back datagram
    uint32_t sizeLimit = 65536; // larger datagrams are dropped
    uint64_t (*clock)() = nullptr;  // milliseconds; null: time stands at 0
};

enum class SwitchFate { Delivered, Lost, Duplicated, HeldBack, TooLarge, NoReceiver };

// One datagram as it was sent.
struct cSwitchRecord {
    uint32_t fromAddress;   // network order
    uint16_t fromPort;      // host order
    uint32_t toAddress;
    uint16_t toPort;
    std::vector<uint8_t> bytes;
    SwitchFate fate;
};

class cDatagramSwitch {
public:
    explicit cDatagramSwitch(const cSwitchSettings& settings);

    winsock::SOCKET Open();
    void Close(winsock::SOCKET s);
    bool IsSwitchSocket(winsock::SOCKET s) const;
    // Port 0 picks a free one. False when the address and port are taken.
    bool Bind(winsock::SOCKET s, uint32_t address, uint16_t& port);
    bool LocalName(winsock::SOCKET s, uint32_t& address, uint16_t& port) const;
    // The destinations are those the loopback rule allowed (simulated_lan.h).
    void Send(winsock::SOCKET s, const std::vector<uint32_t>& destinations, uint16_t port, const uint8_t* data,
              uint32_t count);
    // -1 when nothing is due; otherwise the datagram's full size (only `capacity` bytes copied).
    int Receive(winsock::SOCKET s, uint8_t* buffer, uint32_t capacity, uint32_t& fromAddress, uint16_t& fromPort);
    bool Readable(winsock::SOCKET s) const;

    std::vector<cSwitchRecord> Log() const;
    // Datagrams not yet received.
    int32_t InFlight() const;

private:
    struct cQueued {
        uint64_t due;
        uint64_t order;
        uint32_t fromAddress;
        uint16_t fromPort;
        std::vector<uint8_t> bytes;
    };
    struct cPort {
        uint32_t address = 0;
        uint16_t port = 0;
        bool bound = false;
        std::vector<cQueued> inbox;     // sorted by (due, order)
    };

    uint64_t Now() const;
    cPort* FindBound(uint32_t address, uint16_t port);
    void Enqueue(cPort& target, cQueued datagram);
    bool Chance(double probability);

    cSwitchSettings m_settings;
    mutable std::mutex m_lock;
    std::mt19937 m_random;
    std::map<winsock::SOCKET, cPort> m_ports;
    std::vector<cSwitchRecord> m_log;
    winsock::SOCKET m_nextSocket;
    uint16_t m_nextPort = 40000;
    uint64_t m_order = 0;
};

namespace sockets_host {
// Whether a socket number belongs to the switch rather than the system.
bool IsSwitchSocketNumber(winsock::SOCKET s);
// Null returns to system sockets. Sockets already made stay where they are.
void UseSwitch(cDatagramSwitch* network);
cDatagramSwitch* Switch();
}
