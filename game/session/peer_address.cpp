#include "game/session/peer_address.h"

#include <cstdio>

std::string PeerAddress::ToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", (ipv4 >> 24) & 0xFF, (ipv4 >> 16) & 0xFF, (ipv4 >> 8) & 0xFF,
                  ipv4 & 0xFF, static_cast<unsigned>(port));
    return text;
}
