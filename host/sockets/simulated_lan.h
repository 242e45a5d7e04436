#pragma once
// The simulated LAN of the sockets stand-in: this machine's addresses, the addresses a
// broadcast reaches, and the rule that nothing outside 127.0.0.0/8 reaches the system.
// Addresses are IPv4 values in network byte order (the first octet in the first byte).

#include <cstdint>
#include <string>
#include <vector>

namespace sockets_host {

struct cLanSettings {
    std::vector<uint32_t> addresses;    // this machine's; "any" binds the first
    std::vector<uint32_t> lan;          // every machine a broadcast reaches
    bool lookupFails = false;
};

// From the environment (winsock.h lists the variables) when first read.
cLanSettings Lan();
void SetLan(const cLanSettings& settings);
// Back to the environment's values.
void ResetLan();

// "a.b.c.d[,a.b.c.d...]"; an entry that is not a dotted address is skipped.
std::vector<uint32_t> ParseAddressList(const std::string& text);
uint32_t LoopbackAddress(uint8_t last);     // 127.0.0.last

bool IsLoopback(uint32_t address);

// Where a send to `to` goes on the system: the address itself inside 127.0.0.0/8; every LAN
// address for 255.255.255.255 when the socket may broadcast. Empty, with `error` set to a
// Winsock error, when the send is refused.
std::vector<uint32_t> SendDestinations(uint32_t to, bool broadcast, int& error);
// The address a bind to `requested` takes: the first own address for "any", the address
// itself inside 127.0.0.0/8; 0 with `error` set when refused.
uint32_t BindAddress(uint32_t requested, int& error);

}  // namespace sockets_host
