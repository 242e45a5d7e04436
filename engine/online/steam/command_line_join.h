#pragma once
// The command-line ways into a session: "+connect a.b.c.d:port" (a server to ask for its Steam
// id) and "+connect_lobby <decimal lobby id>". The first pair that names a valid target wins and
// ends the walk; a pair without its following argument is ignored.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"

#include <cstdint>
#include <optional>

struct ServerAddress {
    uint32_t ip = 0;        // the first number in the lowest byte
    uint16_t port = 0;
};

// Four decimal numbers 0 to 255 separated by dots, a colon and a decimal port 0 to 65535,
// nothing after it.
std::optional<ServerAddress> ParseServerAddress(const char* text);
// Decimal digits only, fitting 64 bits.
std::optional<uint64_t> ParseLobbyNumber(const char* text);

struct CommandLineJoin {
    std::optional<ServerAddress> server;
    uint64_t lobbyId = 0;       // a valid Steam id, or 0
};
CommandLineJoin FindCommandLineJoin(const cArray<cString>& arguments);
