#pragma once
// The process's start of Windows sockets, its computer name and its local IPv4 addresses.
// Filled by StartNetworking on the main thread before any network thread runs; read-only after.

#include "engine/core/containers/array.h"

#include <cstdint>

inline constexpr int kComputerNameCapacity = 512;

// 0, or 1 when the sockets cannot start with version 2.0 (the address list then stays empty).
// Each call fills the name and the list afresh.
int StartNetworking();
// The computer's name, or "<undetermined>".
const char* ComputerName();
// IPv4 addresses in network byte order; 127.0.0.1 when the name does not resolve.
const cArray<uint32_t>& LocalAddressList();
