#include "engine/net/server/net_byte_budget.h"

#include <algorithm>

void cNetByteBudget::Start(uint64_t now)
{
    bytes = cap;
    time = now;
}

void cNetByteBudget::TopUp(uint64_t now)
{
    const uint64_t earned = now > time ? (now - time) * rate / 1000 : 0;
    // A step too short to earn a byte keeps its time for the next one.
    if (earned == 0)
        return;
    bytes = static_cast<uint32_t>(std::min<uint64_t>(bytes + earned, cap));
    time = now;
}

bool cNetByteBudget::Spend(uint32_t size)
{
    if (size > bytes)
        return false;
    bytes -= size;
    return true;
}
