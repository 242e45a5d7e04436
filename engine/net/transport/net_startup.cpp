/*
 * Starts Winsock 2.0 and records the computer's name and the IPv4 addresses that name resolves to,
 * held in file-level storage that ComputerName and LocalAddressList read.
 */
#include "engine/net/transport/net_startup.h"

#include "engine/net/transport/net_address.h"
#include "host/sockets/winsock.h"
#include "host/win32/computer_name.h"

#include <cstring>

namespace {

// Holds the placeholder until StartNetworking reads the name.
char gComputerName[kComputerNameCapacity] = "<undetermined>";

cArray<uint32_t>& Addresses()
{
    static cArray<uint32_t> addresses;
    return addresses;
}

}  // namespace

int StartNetworking()
{
    // The list is cleared first so that neither a repeated call nor a failed start keeps addresses
    // from before.
    Addresses().SetCount(0);
    winsock::WSADATA data{};
    const WORD version = winsock::MAKEWORD(2, 0);
    if (winsock::WSAStartup(version, &data) != 0)
        return 1;
    // A start that negotiates any other version is undone and reported as a failure.
    if (data.wVersion != version) {
        winsock::WSACleanup();
        return 1;
    }
    DWORD size = kComputerNameCapacity;
    if (!GetComputerNameA(gComputerName, &size)) {
        // A failed lookup puts the placeholder back into the buffer the call was given.
        std::strcpy(gComputerName, "<undetermined>");
    } else if (winsock::hostent* host = winsock::gethostbyname(gComputerName)) {
        // Only 4-byte IPv4 entries are taken, each copied with memcpy from the list's char pointer
        // entries.
        if (host->h_addrtype == winsock::AF_INET && host->h_length == 4) {
            for (char** entry = host->h_addr_list; *entry != nullptr; ++entry) {
                uint32_t address;
                std::memcpy(&address, *entry, 4);
                Addresses().PushBack(address);
            }
        }
    }
    if (Addresses().IsEmpty())
        Addresses().PushBack(NetIPv4(127, 0, 0, 1));
    return 0;
}

const char* ComputerName()
{
    return gComputerName;
}

const cArray<uint32_t>& LocalAddressList()
{
    return Addresses();
}
