/*
 * Gives an endpoint's debug text: its id, then the names of its set flag bits.
 */
#include "game/session/endpoint.h"

#include "game/session/message_policy.h"

Endpoint::~Endpoint() = default;

std::string Endpoint::ToString() const
{
    std::string text = "[endpointId_=" + std::to_string(endpointId_) + ", flags( ";
    if (IsHost())
        text += "IS_HOST ";
    if (IsLocal())
        text += "IS_LOCAL ";
    return text + ")]";
}
