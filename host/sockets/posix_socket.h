#pragma once
// The system side of the sockets stand-in: non-blocking IPv4 datagram sockets. Kept apart
// from winsock.h, whose names are macros in the system's headers. Addresses in network byte
// order, ports in host order; failures return the negated errno value.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace posix_socket {

int Open();
void Close(int fd);
int Bind(int fd, uint32_t address, uint16_t port);
int LocalName(int fd, uint32_t& address, uint16_t& port);
int SendTo(int fd, const uint8_t* data, size_t count, uint32_t address, uint16_t port);
// The datagram's full size (it may exceed the capacity: the rest is lost).
long ReceiveFrom(int fd, uint8_t* buffer, size_t capacity, uint32_t& address, uint16_t& port);
// Waits until a socket of `read` is readable or one of `write` writable; a negative time-out
// waits without end. Keeps only the ready sockets in both lists; returns their count.
int Wait(std::vector<int>& read, std::vector<int>& write, long timeoutMicroseconds);

}  // namespace posix_socket
