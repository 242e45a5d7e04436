#include "host/sockets/simulated_lan.h"

#include "host/sockets/winsock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace sockets_host {

namespace {

std::mutex gLock;
// Empty until first read or set; Lan() returns a copy, so callers never hold the lock while using
// it.
std::optional<cLanSettings> gSettings;

std::vector<uint32_t> FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    std::vector<uint32_t> addresses = value != nullptr ? ParseAddressList(value) : std::vector<uint32_t>{};
    if (addresses.empty())
        addresses.push_back(LoopbackAddress(1));
    return addresses;
}

cLanSettings EnvironmentSettings()
{
    cLanSettings settings;
    settings.addresses = FromEnvironment("ZARNITH_HOST_NET_ADDRESSES");
    settings.lan = FromEnvironment("ZARNITH_HOST_NET_LAN");
    const char* lookup = std::getenv("ZARNITH_HOST_NET_LOOKUP");
    // Only the exact string "fail" turns lookups off; any other value leaves them working.
    settings.lookupFails = lookup != nullptr && std::strcmp(lookup, "fail") == 0;
    return settings;
}

// Copies the octets byte by byte so the first octet lands in the lowest-addressed byte, giving
// network order on any host; values above 255 would be truncated, so callers check ranges first.
uint32_t FromOctets(const unsigned octets[4])
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(octets[0]), static_cast<uint8_t>(octets[1]),
                              static_cast<uint8_t>(octets[2]), static_cast<uint8_t>(octets[3])};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

}  // namespace

cLanSettings Lan()
{
    std::lock_guard<std::mutex> guard(gLock);
    if (!gSettings)
        gSettings = EnvironmentSettings();
    return *gSettings;
}

void SetLan(const cLanSettings& settings)
{
    std::lock_guard<std::mutex> guard(gLock);
    gSettings = settings;
}

void ResetLan()
{
    std::lock_guard<std::mutex> guard(gLock);
    gSettings.reset();
}

std::vector<uint32_t> ParseAddressList(const std::string& text)
{
    std::vector<uint32_t> addresses;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string entry = text.substr(start, end - start);
        unsigned octets[4];
        char tail;
        if (std::sscanf(entry.c_str(), "%u.%u.%u.%u%c", &octets[0], &octets[1], &octets[2], &octets[3], &tail) == 4 &&
            octets[0] < 256 && octets[1] < 256 && octets[2] < 256 && octets[3] < 256)
            addresses.push_back(FromOctets(octets));
        start = end + 1;
    }
    return addresses;
}

uint32_t LoopbackAddress(uint8_t last)
{
    const unsigned octets[4] = {127, 0, 0, last};
    return FromOctets(octets);
}

bool IsLoopback(uint32_t address)
{
    uint8_t first;
    // Reads the lowest-addressed byte, which holds the first octet in network order.
    std::memcpy(&first, &address, 1);
    return first == 127;
}

std::vector<uint32_t> SendDestinations(uint32_t to, bool broadcast, int& error)
{
    if (to == winsock::INADDR_BROADCAST) {
        if (!broadcast) {
            error = winsock::WSAEACCES;
            return {};
        }
        std::vector<uint32_t> reached;
        for (uint32_t address : Lan().lan) {
            if (IsLoopback(address))
                reached.push_back(address);
        }
        return reached;
    }
    if (!IsLoopback(to)) {
        error = winsock::WSAEADDRNOTAVAIL;
        return {};
    }
    return {to};
}

uint32_t BindAddress(uint32_t requested, int& error)
{
    uint32_t address = requested == winsock::INADDR_ANY ? Lan().addresses.front() : requested;
    if (!IsLoopback(address)) {
        error = winsock::WSAEADDRNOTAVAIL;
        return 0;
    }
    return address;
}

}  // namespace sockets_host
