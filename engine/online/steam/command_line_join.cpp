/*
 * Parses launch arguments for a join target: a server given as a dotted IPv4 address with a port,
 * or a decimal lobby number that must be a valid Steam id. FindCommandLineJoin walks name and
 * value pairs and returns at the first pair that parses, and ReadNumber does the digit reading and
 * overflow checks for both parsers.
 */
#include "engine/online/steam/command_line_join.h"

#include "engine/online/steam/steam_id.h"

#include <cstring>

namespace {

// Reads decimal digits up to `limit` into `value`; false without a digit or above the limit.
bool ReadNumber(const char*& text, uint64_t limit, uint64_t& value)
{
    value = 0;
    const char* start = text;
    while (*text >= '0' && *text <= '9') {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // Checked before multiplying: value * 10 + digit exceeds limit exactly when value > (limit
        // - digit) / 10, so nothing wraps even at UINT64_MAX. With limit 255 and value 25, digit 6
        // gives 24 and is refused, while digit 5 gives 25 and makes 255.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
        ++text;
    }
    // No digit means failure, so an empty string or a leading sign is refused; leading zeros are
    // accepted.
    return text != start;
}

}

std::optional<ServerAddress> ParseServerAddress(const char* text)
{
    ServerAddress address;
    for (int part = 0; part < 4; ++part) {
        uint64_t number = 0;
        if (!ReadNumber(text, 255, number) || *text != (part < 3 ? '.' : ':'))
            return std::nullopt;
        address.ip |= static_cast<uint32_t>(number) << (8 * part);
        ++text;
    }
    uint64_t port = 0;
    if (!ReadNumber(text, 65535, port) || *text != '\0')
        return std::nullopt;
    address.port = static_cast<uint16_t>(port);
    return address;
}

std::optional<uint64_t> ParseLobbyNumber(const char* text)
{
    uint64_t number = 0;
    if (!ReadNumber(text, UINT64_MAX, number) || *text != '\0')
        return std::nullopt;
    return number;
}

CommandLineJoin FindCommandLineJoin(const cArray<cString>& arguments)
{
    CommandLineJoin join;
    // A flag in the last argument has no value and is skipped, and an empty list reads nothing.
    for (int32_t i = 0; i + 1 < arguments.Count(); ++i) {
        const char* name = arguments[i].CStr();
        const char* value = arguments[i + 1].CStr();
        if (std::strcmp(name, "+connect") == 0) {
            // A failed parse leaves server empty, so the walk goes on to later pairs with no stale
            // result.
            if ((join.server = ParseServerAddress(value)))
                return join;
        } else if (std::strcmp(name, "+connect_lobby") == 0) {
            const std::optional<uint64_t> lobby = ParseLobbyNumber(value);
            // A number that parses but is no valid Steam id, zero included, is passed over like a
            // bad parse.
            if (lobby && IsValidSteamId(*lobby)) {
                join.lobbyId = *lobby;
                return join;
            }
        }
    }
    return join;
}
