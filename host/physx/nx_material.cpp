/*
 * Checks material descriptors and combines two materials' friction and restitution at a contact.
 * Each value takes the larger of the two sides' combine modes by enum value, so max beats
 * multiply, multiply beats min and min beats average; the disable-friction flag on either side
 * zeroes friction whatever the modes.
 */
#include "host/physx/nx_material.h"

#include <algorithm>
#include <cmath>

namespace {

float Combine(NxCombineMode a, NxCombineMode b, float x, float y)
{
    // Compares the underlying values 0 to 3; MIN (1) against MULTIPLY (2) picks multiply, so 0.2
    // and 0.6 give 0.12.
    switch (std::max(a, b)) {
    case NX_CM_MIN: return std::min(x, y);
    case NX_CM_MULTIPLY: return x * y;
    case NX_CM_MAX: return std::max(x, y);
    case NX_CM_AVERAGE: break;
    }
    // Average, and any value outside the four cases falls through to it.
    return 0.5f * (x + y);
}

bool ValidMode(NxCombineMode mode)
{
    // Relies on the four modes being the contiguous values 0 to 3.
    return mode >= NX_CM_AVERAGE && mode <= NX_CM_MAX;
}

}  // namespace

bool NxMaterialDesc::isValid() const
{
    // Frictions only need to be finite and non-negative, while restitution must lie in 0 to 1.
    return std::isfinite(dynamicFriction) && dynamicFriction >= 0.0f && std::isfinite(staticFriction) &&
           staticFriction >= 0.0f && std::isfinite(restitution) && restitution >= 0.0f && restitution <= 1.0f &&
           ValidMode(frictionCombineMode) && ValidMode(restitutionCombineMode);
}

bool NxMaterialDesc::operator==(const NxMaterialDesc& other) const
{
    return dynamicFriction == other.dynamicFriction && staticFriction == other.staticFriction &&
           restitution == other.restitution && dynamicFrictionV == other.dynamicFrictionV &&
           staticFrictionV == other.staticFrictionV && dirOfAnisotropy == other.dirOfAnisotropy &&
           flags == other.flags && frictionCombineMode == other.frictionCombineMode &&
           restitutionCombineMode == other.restitutionCombineMode;
}

NxCombinedMaterial NxCombineMaterials(const NxMaterialDesc& a, const NxMaterialDesc& b)
{
    // Only dynamic friction is combined; static friction is not read here, and restitution ignores
    // the flag.
    const bool frictionless = ((a.flags | b.flags) & NX_MF_DISABLE_FRICTION) != 0;
    return {
        frictionless ? 0.0f : Combine(a.frictionCombineMode, b.frictionCombineMode, a.dynamicFriction, b.dynamicFriction),
        Combine(a.restitutionCombineMode, b.restitutionCombineMode, a.restitution, b.restitution),
    };
}
