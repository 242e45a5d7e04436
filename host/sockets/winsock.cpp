/*
 * Implements the Winsock calls on two back ends chosen per socket: the in-memory datagram switch
 * when one is installed, otherwise non-blocking system sockets through posix_socket. Each call
 * first asks SwitchOf whether the socket number belongs to the switch and forwards it there.
 * Otherwise the socket must be in gBroadcast, which both registers system sockets and records
 * their SO_BROADCAST flag. Address checks go through sockets_host before either back end sees
 * them, and failures land in a per-thread last error. Only socket checks for a prior WSAStartup.
 */
#include "host/sockets/winsock.h"

#include "host/sockets/datagram_switch.h"
#include "host/sockets/simulated_lan.h"
#include "host/win32/computer_name.h"
#include "host/win32/event.h"

#include "host/sockets/posix_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace winsock {

namespace {

// Per thread; only failures set it, and successes leave the previous value in place.
thread_local int tLastError = 0;
std::mutex gLock;
// Counts unmatched WSAStartup calls; socket works only while this is above zero.
int gStartups = 0;
std::map<SOCKET, bool> gBroadcast;     // system sockets and whether SO_BROADCAST is set

// Records the error for WSAGetLastError and returns SOCKET_ERROR, so call sites can return the
// result directly.
int Fail(int error)
{
    tLastError = error;
    return SOCKET_ERROR;
}

// Winsock's error for a negated errno value.
int FromErrno(int negated)
{
    // EAGAIN from the non-blocking sockets becomes WSAEWOULDBLOCK; every unlisted errno value
    // becomes WSAEINVAL.
    switch (-negated) {
    case EAGAIN:
        return WSAEWOULDBLOCK;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EACCES:
        return WSAEACCES;
    case EBADF:
    case ENOTSOCK:
        return WSAENOTSOCK;
    default:
        return WSAEINVAL;
    }
}

bool Started()
{
    std::lock_guard<std::mutex> guard(gLock);
    return gStartups > 0;
}

cDatagramSwitch* SwitchOf(SOCKET s)
{
    // The switch is returned only for a switch socket number; a null result sends the caller down
    // the system path.
    return sockets_host::IsSwitchSocketNumber(s) ? sockets_host::Switch() : nullptr;
}

bool IsKnownSystemSocket(SOCKET s)
{
    std::lock_guard<std::mutex> guard(gLock);
    return gBroadcast.count(s) != 0;
}

bool MayBroadcast(SOCKET s)
{
    std::lock_guard<std::mutex> guard(gLock);
    auto found = gBroadcast.find(s);
    return found != gBroadcast.end() && found->second;
}

void WriteAddress(uint32_t address, uint16_t hostPort, sockaddr* out, int* length)
{
    // A missing or too-short output buffer is skipped silently rather than failing the call, and
    // *length is set to sizeof(sockaddr_in) only when the address is written.
    if (out == nullptr || length == nullptr || *length < static_cast<int>(sizeof(sockaddr_in)))
        return;
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(hostPort);
    in.sin_addr.s_addr = address;
    std::memcpy(out, &in, sizeof in);
    *length = sizeof in;
}

bool ReadAddress(const sockaddr* address, int length, sockaddr_in& in)
{
    // Anything shorter than sockaddr_in, or of another family, is refused; copying into in leaves
    // the caller's buffer untouched.
    if (address == nullptr || length < static_cast<int>(sizeof(sockaddr_in)))
        return false;
    std::memcpy(&in, address, sizeof in);
    return in.sin_family == AF_INET;
}

std::vector<SOCKET> Members(const fd_set* set)
{
    std::vector<SOCKET> sockets;
    // Reads at most kFdSetSize entries even if fd_count claims more; a null set gives an empty
    // list.
    for (UINT i = 0; set != nullptr && i < set->fd_count && i < kFdSetSize; ++i)
        sockets.push_back(set->fd_array[i]);
    return sockets;
}

void KeepOnly(fd_set* set, const std::vector<SOCKET>& ready)
{
    if (set == nullptr)
        return;
    UINT count = 0;
    // Compacts in place and keeps the original order; count never passes i, so no unread entry is
    // overwritten. E.g. the set {5,7,9} with ready {9,5} becomes {5,9} with fd_count 2.
    for (UINT i = 0; i < set->fd_count && i < kFdSetSize; ++i) {
        for (SOCKET s : ready) {
            if (set->fd_array[i] == s)
                set->fd_array[count++] = s;
        }
    }
    set->fd_count = count;
}

// A switch never blocks: its time is the test's clock, which does not move while a call waits.
int SelectOnSwitch(fd_set* readSet, fd_set* writeSet)
{
    std::vector<SOCKET> readable;
    std::vector<SOCKET> writable;
    // Readability comes from the switch at its current time. Every socket must belong to the
    // switch, so one system socket mixed in fails the whole call.
    for (SOCKET s : Members(readSet)) {
        cDatagramSwitch* network = SwitchOf(s);
        if (network == nullptr)
            return Fail(WSAENOTSOCK);
        if (network->Readable(s))
            readable.push_back(s);
    }
    for (SOCKET s : Members(writeSet)) {
        if (SwitchOf(s) == nullptr)
            return Fail(WSAENOTSOCK);
        // A switch send never blocks, so every write candidate is reported writable.
        writable.push_back(s);
    }
    KeepOnly(readSet, readable);
    KeepOnly(writeSet, writable);
    // The count sums both sets, so a socket in both is counted twice.
    return static_cast<int>(readable.size() + writable.size());
}

}  // namespace

uint16_t htons(uint16_t value)
{
    // Builds the bytes high first, so the value is big-endian in memory on any host, e.g. 0x1234
    // is stored as 12 34.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    uint16_t network;
    std::memcpy(&network, bytes, 2);
    return network;
}

uint16_t ntohs(uint16_t value)
{
    uint8_t bytes[2];
    std::memcpy(bytes, &value, 2);
    // Reads the first byte as the high byte, which undoes htons on any host.
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

int WSAStartup(WORD version, WSADATA* data)
{
    // Returned directly instead of through the last error, as WSAStartup reports failure.
    if (data == nullptr)
        return WSAEINVAL;
    std::lock_guard<std::mutex> guard(gLock);
    ++gStartups;
    data->wHighVersion = MAKEWORD(2, 2);
    // MAKEWORD puts the major version in the low byte, so 0x0202 is 2.2. A request for
    // MAKEWORD(1,1)=0x0101 is reported as 1.1, while MAKEWORD(2,3)=0x0302 is capped to 0x0202.
    data->wVersion = version < MAKEWORD(2, 2) ? version : MAKEWORD(2, 2);
    return 0;
}

int WSACleanup()
{
    std::lock_guard<std::mutex> guard(gLock);
    if (gStartups == 0)
        return Fail(WSANOTINITIALISED);
    --gStartups;
    return 0;
}

int WSAGetLastError()
{
    return tLastError;
}

BOOL WSASetEvent(HANDLE event)
{
    return SetEvent(event);
}

SOCKET socket(int family, int type, int protocol)
{
    if (!Started())
        return tLastError = WSANOTINITIALISED, INVALID_SOCKET;
    // Protocol 0 is accepted as UDP for a datagram socket.
    if (family != AF_INET || type != SOCK_DGRAM || (protocol != 0 && protocol != IPPROTO_UDP))
        return tLastError = WSAEINVAL, INVALID_SOCKET;
    // Switch sockets are not entered in gBroadcast, so IsKnownSystemSocket is false for them.
    if (cDatagramSwitch* network = sockets_host::Switch())
        return network->Open();
    int fd = posix_socket::Open();
    if (fd < 0)
        return tLastError = FromErrno(fd), INVALID_SOCKET;
    std::lock_guard<std::mutex> guard(gLock);
    // Registering the descriptor is what makes the other calls accept it; SO_BROADCAST starts off.
    gBroadcast[static_cast<SOCKET>(fd)] = false;
    return static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s)
{
    if (cDatagramSwitch* network = SwitchOf(s)) {
        network->Close(s);
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(gLock);
        // Erasing first means a second close of the same number fails with WSAENOTSOCK instead of
        // closing a descriptor the system may have handed out again.
        if (gBroadcast.erase(s) == 0)
            return Fail(WSAENOTSOCK);
    }
    posix_socket::Close(static_cast<int>(s));
    return 0;
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length)
{
    if (level != SOL_SOCKET || name != SO_BROADCAST || value == nullptr || length < 1)
        return Fail(WSAEINVAL);
    BOOL on = 0;
    // Copies at most sizeof(BOOL) bytes into a zeroed value, so a one-byte option of 1 reads as
    // on.
    std::memcpy(&on, value, std::min<size_t>(sizeof on, static_cast<size_t>(length)));
    // Switch sockets accept the option and ignore it, because sendto treats them as always allowed
    // to broadcast.
    if (SwitchOf(s) != nullptr)
        return 0;
    // Broadcasts never reach the system (they become sends to the LAN's addresses), so the
    // option is only recorded.
    std::lock_guard<std::mutex> guard(gLock);
    auto found = gBroadcast.find(s);
    if (found == gBroadcast.end())
        return Fail(WSAENOTSOCK);
    found->second = on != 0;
    return 0;
}

int bind(SOCKET s, const sockaddr* address, int length)
{
    sockaddr_in in;
    if (!ReadAddress(address, length, in))
        return Fail(WSAEINVAL);
    int error = 0;
    uint32_t local = sockets_host::BindAddress(in.sin_addr.s_addr, error);
    if (local == 0)
        return Fail(error);
    if (cDatagramSwitch* network = SwitchOf(s)) {
        uint16_t port = ntohs(in.sin_port);
        // A false Bind is reported as the address and port being taken.
        return network->Bind(s, local, port) ? 0 : Fail(WSAEADDRINUSE);
    }
    if (!IsKnownSystemSocket(s))
        return Fail(WSAENOTSOCK);
    // Port 0 passes through unchanged, which leaves the choice of port to the system.
    int bound = posix_socket::Bind(static_cast<int>(s), local, ntohs(in.sin_port));
    return bound == 0 ? 0 : Fail(FromErrno(bound));
}

int getsockname(SOCKET s, sockaddr* address, int* length)
{
    // Unlike recvfrom, a short or missing output buffer is an error here, so WriteAddress below
    // always writes.
    if (address == nullptr || length == nullptr || *length < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEINVAL);
    if (cDatagramSwitch* network = SwitchOf(s)) {
        uint32_t local = 0;
        uint16_t port = 0;
        // A false LocalName is reported as WSAEINVAL.
        if (!network->LocalName(s, local, port))
            return Fail(WSAEINVAL);
        WriteAddress(local, port, address, length);
        return 0;
    }
    if (!IsKnownSystemSocket(s))
        return Fail(WSAENOTSOCK);
    uint32_t local = 0;
    uint16_t port = 0;
    int named = posix_socket::LocalName(static_cast<int>(s), local, port);
    if (named != 0)
        return Fail(FromErrno(named));
    WriteAddress(local, port, address, length);
    return 0;
}

int sendto(SOCKET s, const char* data, int length, int, const sockaddr* to, int toLength)
{
    sockaddr_in in;
    // The flags argument is ignored, and data must be non-null even for a zero-length send.
    if (data == nullptr || length < 0 || !ReadAddress(to, toLength, in))
        return Fail(WSAEINVAL);
    cDatagramSwitch* network = SwitchOf(s);
    if (network == nullptr && !IsKnownSystemSocket(s))
        return Fail(WSAENOTSOCK);
    int error = 0;
    // Switch sockets may always broadcast; a system socket needs SO_BROADCAST set through
    // setsockopt.
    bool broadcast = network != nullptr || MayBroadcast(s);
    std::vector<uint32_t> destinations = sockets_host::SendDestinations(in.sin_addr.s_addr, broadcast, error);
    if (destinations.empty())
        return Fail(error != 0 ? error : WSAEADDRNOTAVAIL);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (network != nullptr) {
        // The switch takes the whole destination list in one call and keeps the fates in its log,
        // so the full length is reported as sent.
        network->Send(s, destinations, ntohs(in.sin_port), bytes, static_cast<uint32_t>(length));
        return length;
    }
    for (uint32_t destination : destinations) {
        int sent = posix_socket::SendTo(static_cast<int>(s), bytes, static_cast<size_t>(length), destination,
                                        ntohs(in.sin_port));
        if (sent < 0)
            return Fail(FromErrno(sent));
    }
    return length;
}

int recvfrom(SOCKET s, char* buffer, int length, int, sockaddr* from, int* fromLength)
{
    if (buffer == nullptr || length < 0)
        return Fail(WSAEINVAL);
    if (cDatagramSwitch* network = SwitchOf(s)) {
        uint32_t address = 0;
        uint16_t port = 0;
        int size = network->Receive(s, reinterpret_cast<uint8_t*>(buffer), static_cast<uint32_t>(length), address, port);
        // A negative size means nothing was due on the switch, which is reported as the
        // non-blocking WSAEWOULDBLOCK.
        if (size < 0)
            return Fail(WSAEWOULDBLOCK);
        WriteAddress(address, port, from, fromLength);
        // A size above length means the datagram did not fit; the call fails with WSAEMSGSIZE
        // after the sender's address has already been written.
        return size > length ? Fail(WSAEMSGSIZE) : size;
    }
    if (!IsKnownSystemSocket(s))
        return Fail(WSAENOTSOCK);
    uint32_t address = 0;
    uint16_t port = 0;
    long size = posix_socket::ReceiveFrom(static_cast<int>(s), reinterpret_cast<uint8_t*>(buffer),
                                          static_cast<size_t>(length), address, port);
    if (size < 0)
        return Fail(FromErrno(static_cast<int>(size)));
    WriteAddress(address, port, from, fromLength);
    // ReceiveFrom reports the full datagram size, so a value above length means the rest was lost;
    // the call then fails with WSAEMSGSIZE.
    return size > length ? Fail(WSAEMSGSIZE) : static_cast<int>(size);
}

int select(int, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, const timeval* timeout)
{
    // Errors are never reported through the error set, so it always comes back empty.
    if (errorSet != nullptr)
        errorSet->fd_count = 0;
    // The back end is picked from the first socket of the read set, or of the write set when the
    // read set is empty; when both are empty the call fails with WSAEINVAL.
    SOCKET first = readSet != nullptr && readSet->fd_count > 0 ? readSet->fd_array[0]
                   : writeSet != nullptr && writeSet->fd_count > 0 ? writeSet->fd_array[0]
                                                                    : INVALID_SOCKET;
    if (first == INVALID_SOCKET)
        return Fail(WSAEINVAL);
    // On the switch the time-out is ignored and the call returns at once.
    if (SwitchOf(first) != nullptr)
        return SelectOnSwitch(readSet, writeSet);

    std::vector<int> readable;
    std::vector<int> writable;
    for (SOCKET s : Members(readSet)) {
        if (!IsKnownSystemSocket(s))
            return Fail(WSAENOTSOCK);
        readable.push_back(static_cast<int>(s));
    }
    for (SOCKET s : Members(writeSet)) {
        if (!IsKnownSystemSocket(s))
            return Fail(WSAENOTSOCK);
        writable.push_back(static_cast<int>(s));
    }
    // Converts Winsock's timeval to microseconds, e.g. {1, 500000} gives 1500000; a null time-out
    // becomes -1, which Wait treats as no limit.
    long micros = timeout != nullptr ? timeout->tv_sec * 1000000L + timeout->tv_usec : -1;
    int ready = posix_socket::Wait(readable, writable, micros);
    if (ready < 0)
        return Fail(FromErrno(ready));
    // Wait has trimmed the lists to the ready descriptors, and the sets are rewritten to match.
    KeepOnly(readSet, std::vector<SOCKET>(readable.begin(), readable.end()));
    KeepOnly(writeSet, std::vector<SOCKET>(writable.begin(), writable.end()));
    return ready;
}

hostent* gethostbyname(const char* name)
{
    // Thread-local storage keeps the returned hostent, and everything it points to, valid until
    // the next call on the same thread.
    static thread_local std::vector<uint32_t> addresses;
    static thread_local std::vector<char*> list;
    static thread_local std::string ownName;
    static thread_local hostent entry;
    sockets_host::cLanSettings lan = sockets_host::Lan();
    char computer[512];
    DWORD size = sizeof computer;
    // Only an exact, case-sensitive match with this machine's name succeeds. A null name, a
    // failing GetComputerNameA or the fail setting all give WSAHOST_NOT_FOUND.
    if (name == nullptr || lan.lookupFails || !GetComputerNameA(computer, &size) || std::strcmp(name, computer) != 0) {
        tLastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    // Copying into addresses first gives the list stable pointers to each 4-byte address, and
    // these must outlive this call.
    addresses = lan.addresses;
    list.clear();
    for (uint32_t& address : addresses)
        list.push_back(reinterpret_cast<char*>(&address));
    list.push_back(nullptr);
    ownName = computer;
    // h_aliases is null rather than an empty list.
    entry = hostent{ownName.data(), nullptr, static_cast<short>(AF_INET), 4, list.data()};
    return &entry;
}

}  // namespace winsock
