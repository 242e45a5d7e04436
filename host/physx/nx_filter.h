#pragma once
// Physics platform stand-in: which shape pairs collide. One rule serves the broad phase, the
// compound children, wheel rays, triggers and force fields:
//   - the group pair is enabled (`setGroupCollisionFlag`, all pairs enabled at first), and
//   - the groups masks pass the filter: ((mask0 op0 constant0) op2 (mask1 op1 constant1)),
//     taken as a bool (non-zero), equals the filter bool. At first the ops are AND, the
//     constants zero and the bool false, so every pair passes; with OR, OR, AND, zero
//     constants and true two masks must share a bit.

#include "host/physx/nx_foundation.h"

enum NxFilterOp {
    NX_FILTEROP_AND,
    NX_FILTEROP_OR,
    NX_FILTEROP_XOR,
    NX_FILTEROP_NAND,
    NX_FILTEROP_NOR,
    NX_FILTEROP_NXOR,
    NX_FILTEROP_SWAP_AND,
};

class NxFilter {
public:
    NxFilter();

    void setGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup a, NxCollisionGroup b) const;
    void setFilterOps(NxFilterOp op0, NxFilterOp op1, NxFilterOp op2);
    void setFilterBool(bool value) { m_bool = value; }
    void setFilterConstant0(const NxGroupsMask& mask) { m_constant0 = mask; }
    void setFilterConstant1(const NxGroupsMask& mask) { m_constant1 = mask; }

    bool masksPass(const NxGroupsMask& a, const NxGroupsMask& b) const;
    bool pass(NxCollisionGroup groupA, const NxGroupsMask& maskA, NxCollisionGroup groupB, const NxGroupsMask& maskB) const
    {
        return getGroupCollisionFlag(groupA, groupB) && masksPass(maskA, maskB);
    }

private:
    NxU32 m_groupPairs[32];   // bit b of entry a: groups a and b collide
    NxFilterOp m_op0 = NX_FILTEROP_AND;
    NxFilterOp m_op1 = NX_FILTEROP_AND;
    NxFilterOp m_op2 = NX_FILTEROP_AND;
    bool m_bool = false;
    NxGroupsMask m_constant0;
    NxGroupsMask m_constant1;
};
