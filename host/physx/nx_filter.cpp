/*
 * Implements the collision rule for a pair. A symmetric 32-by-32 bit table of group pairs starts
 * with every pair enabled. The groups-mask test combines each mask with its constant by op0 and
 * op1, joins the two results by op2, and compares the non-zero result with the filter bool.
 */
#include "host/physx/nx_filter.h"

namespace {

// The op on each word of the masks; the op is looked at once per mask, not once per word (the
// rule runs for every child pair of every step).
NxGroupsMask Apply(NxFilterOp op, const NxGroupsMask& a, const NxGroupsMask& b)
{
    const auto eachWord = [&a, &b](auto combine) -> NxGroupsMask {
        return {combine(a.bits0, b.bits0), combine(a.bits1, b.bits1), combine(a.bits2, b.bits2), combine(a.bits3, b.bits3)};
    };
    switch (op) {
    case NX_FILTEROP_AND: return eachWord([](NxU32 x, NxU32 y) { return x & y; });
    case NX_FILTEROP_OR: return eachWord([](NxU32 x, NxU32 y) { return x | y; });
    case NX_FILTEROP_XOR: return eachWord([](NxU32 x, NxU32 y) { return x ^ y; });
    case NX_FILTEROP_NAND: return eachWord([](NxU32 x, NxU32 y) { return ~(x & y); });
    case NX_FILTEROP_NOR: return eachWord([](NxU32 x, NxU32 y) { return ~(x | y); });
    case NX_FILTEROP_NXOR: return eachWord([](NxU32 x, NxU32 y) { return ~(x ^ y); });
    // Swap-and crosses words: word 0 of one meets word 2 of the other, and word 1 meets word 3.
    case NX_FILTEROP_SWAP_AND: return {a.bits0 & b.bits2, a.bits1 & b.bits3, a.bits2 & b.bits0, a.bits3 & b.bits1};
    }
    // A value outside the enum gives an empty mask.
    return {0, 0, 0, 0};
}

bool IsZero(const NxGroupsMask& mask)
{
    return (mask.bits0 | mask.bits1 | mask.bits2 | mask.bits3) == 0;
}

}  // namespace

NxFilter::NxFilter()
{
    for (NxU32& pairs : m_groupPairs) {
        pairs = ~0u;
    }
}

void NxFilter::setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool enable)
{
    // Groups past 31 are ignored here, and the getter answers false for them, so such a group
    // collides with nothing.
    if (a >= 32 || b >= 32) {
        return;
    }
    if (enable) {
        // Both entries are set so the look-up gives the same answer in either order.
        m_groupPairs[a] |= 1u << b;
        m_groupPairs[b] |= 1u << a;
    } else {
        m_groupPairs[a] &= ~(1u << b);
        m_groupPairs[b] &= ~(1u << a);
    }
}

bool NxFilter::getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const
{
    return a < 32 && b < 32 && (m_groupPairs[a] >> b & 1u) != 0;
}

void NxFilter::setFilterOps(NxFilterOp op0, NxFilterOp op1, NxFilterOp op2)
{
    m_op0 = op0;
    m_op1 = op1;
    m_op2 = op2;
}

bool NxFilter::masksPass(const NxGroupsMask& a, const NxGroupsMask& b) const
{
    const NxGroupsMask result = Apply(m_op2, Apply(m_op0, a, m_constant0), Apply(m_op1, b, m_constant1));
    // With the defaults (AND, zero constants), both sides are zero and so is the result. `!IsZero`
    // is then false, which equals the default bool, so the pair passes.
    return !IsZero(result) == m_bool;
}
