/*
 * Checks the descriptor fields that cloths and soft bodies share.
 */
#include "host/physx/nx_deformable.h"

bool NxDeformableDesc::isValid() const
{
    return globalPose.isFinite() && externalAcceleration.isFinite() && density > 0.0f && collisionGroup < 32;
}
