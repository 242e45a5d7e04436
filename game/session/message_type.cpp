/*
 * Derives a 32-bit message type id from a type name by folding each byte into the running value
 * times 65599, wrapping modulo 2^32; "AB" gives 66 + 65 × 65599 = 4264001.
 */
#include "game/session/message_type.h"

uint32_t MessageTypeIdOfName(const char* name)
{
    uint32_t hash = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c)
        hash = *c + hash * 65599u;
    return hash;
}
