#pragma once
// Windows sockets stand-in (version 2.0), carried by BSD sockets on loopback only.
//
// Every process is one machine of a simulated LAN on 127.0.0.0/8:
//   ZARNITH_HOST_NET_ADDRESSES=a[,b...]  this machine's IPv4 addresses (default 127.0.0.1);
//                                        binding to "any" binds the first
//   ZARNITH_HOST_NET_LAN=a[,b...]        the addresses a broadcast reaches (default 127.0.0.1)
//   ZARNITH_HOST_NET_LOOKUP=fail         gethostbyname finds nothing
// Only addresses inside 127.0.0.0/8 ever reach the system: a send or bind elsewhere fails
// with WSAEADDRNOTAVAIL, and 255.255.255.255 on an SO_BROADCAST socket becomes one send to
// every LAN address on the same port.
//
// The names live in namespace winsock because the system's socket names are the same.
// A test can put an in-memory datagram switch under every socket made afterwards
// (sockets_host::UseSwitch, datagram_switch.h).

#include "host/win32/win32_types.h"

#include <cstdint>

namespace winsock {

using SOCKET = uintptr_t;
inline constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_INET = 2;
inline constexpr int SOCK_DGRAM = 2;
inline constexpr int IPPROTO_UDP = 17;
inline constexpr int SOL_SOCKET = 0xFFFF;
inline constexpr int SO_BROADCAST = 0x0020;
inline constexpr uint32_t INADDR_ANY = 0;
inline constexpr uint32_t INADDR_BROADCAST = 0xFFFFFFFFu;

inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;

inline constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | high << 8); }

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
};

struct in_addr {
    uint32_t s_addr;    // network byte order
};

struct sockaddr {
    uint16_t sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    uint16_t sin_family;
    uint16_t sin_port;  // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};

inline constexpr int kFdSetSize = 64;   // Winsock's FD_SETSIZE (a system macro here)
struct fd_set {
    UINT fd_count;
    SOCKET fd_array[kFdSetSize];
};

struct timeval {
    long tv_sec;
    long tv_usec;
};

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;     // null-terminated list of 4-byte addresses in network order
};

uint16_t htons(uint16_t value);
uint16_t ntohs(uint16_t value);

// Version 2.0 is the only one; the reported version is the one asked for, capped at 2.2.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
// Signals an event made by CreateEvent/CreateEventW.
BOOL WSASetEvent(HANDLE event);

// Only AF_INET datagram sockets. Non-blocking, so a receive with nothing waiting reports
// WSAEWOULDBLOCK.
SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET s);
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
int bind(SOCKET s, const sockaddr* address, int length);
int getsockname(SOCKET s, sockaddr* address, int* length);
int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int toLength);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength);
// The sets are rewritten to hold only the ready sockets; a null time-out waits without end.
int select(int ignored, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, const timeval* timeout);
// Knows only this machine's name (GetComputerNameA): its addresses are the simulated ones.
// Null for any other name or when the lookup is set to fail.
hostent* gethostbyname(const char* name);

}  // namespace winsock
