/*
 * Turns lobby data text into a number one digit at a time, as value × 10 + digit.
 */
#include "engine/online/steam/lobby_data.h"

uint32_t ReadLobbyNumber(const char* text)
{
    uint32_t value = 0;
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    return value;
}
