/*
 * Maps a connection quality value linearly onto strengths 1 to 100; for example, 65000 gives 50.
 */
#include "game/session/game_session_manager.h"

#include <algorithm>

uint8_t ConnectionStrength(uint32_t quality)
{
    const uint32_t v = std::clamp<uint32_t>(quality, 30000, 100000);
    return uint8_t((v - 30000) * 99 / 70000 + 1);
}
