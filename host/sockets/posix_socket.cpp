/*
 * Thin wrappers over the BSD datagram socket calls that hide sockaddr_in behind plain address and
 * port values and report failure as a negated errno. Wait adapts select to vectors of descriptors:
 * the caller passes in candidates and reads back the same vectors trimmed to the ready ones.
 */
#include "host/sockets/posix_socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace posix_socket {

namespace {

// The address is stored as given, already in network order; only the port is converted from host
// order.
sockaddr_in Address(uint32_t address, uint16_t port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = address;
    return in;
}

// Drops every descriptor select did not mark and keeps the rest in their original order.
void KeepReady(std::vector<int>& sockets, const fd_set& ready)
{
    sockets.erase(std::remove_if(sockets.begin(), sockets.end(), [&ready](int fd) { return !FD_ISSET(fd, &ready); }),
                  sockets.end());
}

}  // namespace

int Open()
{
    // Non-blocking, so a receive with nothing queued fails with EAGAIN instead of waiting;
    // close-on-exec keeps the descriptor out of child processes.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    return fd >= 0 ? fd : -errno;
}

void Close(int fd)
{
    ::close(fd);
}

int Bind(int fd, uint32_t address, uint16_t port)
{
    sockaddr_in in = Address(address, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0 ? 0 : -errno;
}

int LocalName(int fd, uint32_t& address, uint16_t& port)
{
    sockaddr_in in{};
    socklen_t length = sizeof in;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length) != 0)
        return -errno;
    address = in.sin_addr.s_addr;
    port = ntohs(in.sin_port);
    return 0;
}

int SendTo(int fd, const uint8_t* data, size_t count, uint32_t address, uint16_t port)
{
    sockaddr_in in = Address(address, port);
    ssize_t sent = ::sendto(fd, data, count, 0, reinterpret_cast<const sockaddr*>(&in), sizeof in);
    return sent >= 0 ? static_cast<int>(sent) : -errno;
}

long ReceiveFrom(int fd, uint8_t* buffer, size_t capacity, uint32_t& address, uint16_t& port)
{
    sockaddr_in in{};
    socklen_t length = sizeof in;
    // On Linux, MSG_TRUNC makes recvfrom return a datagram's real length even when it exceeds
    // capacity, so the caller can detect truncation by comparing the two.
    ssize_t size = ::recvfrom(fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&in), &length);
    if (size < 0)
        return -errno;
    address = in.sin_addr.s_addr;
    port = ntohs(in.sin_port);
    return size;
}

int Wait(std::vector<int>& read, std::vector<int>& write, long timeoutMicroseconds)
{
    fd_set readSet;
    fd_set writeSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    int highest = -1;
    for (int fd : read) {
        // FD_SET on a descriptor outside 0..FD_SETSIZE-1 is undefined, so such input is refused
        // before any set is touched.
        if (fd < 0 || fd >= FD_SETSIZE)
            return -EBADF;
        FD_SET(fd, &readSet);
        highest = std::max(highest, fd);
    }
    for (int fd : write) {
        if (fd < 0 || fd >= FD_SETSIZE)
            return -EBADF;
        FD_SET(fd, &writeSet);
        highest = std::max(highest, fd);
    }
    // Splits microseconds into seconds and a remainder, e.g. 2500000 gives 2 s and 500000 µs; a
    // negative value selects a null time-out below instead.
    timeval wait{timeoutMicroseconds / 1000000, timeoutMicroseconds % 1000000};
    // With both lists empty, highest stays -1, so nfds is 0 and select only sleeps for the
    // time-out.
    int ready = ::select(highest + 1, &readSet, &writeSet, nullptr, timeoutMicroseconds < 0 ? nullptr : &wait);
    if (ready < 0) {
        if (errno != EINTR)
            return -errno;
        // An interrupted wait is reported as nothing ready rather than as an error, and both lists
        // are emptied to match the 0.
        read.clear();
        write.clear();
        return 0;
    }
    KeepReady(read, readSet);
    KeepReady(write, writeSet);
    return ready;
}

}  // namespace posix_socket
