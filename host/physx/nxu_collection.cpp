/*
 * Builds a joint descriptor with its defaults from a kind number, for both readers, and checks,
 * once an XML document is parsed, that each joint's actor indices are -1 or within the actors
 * read.
 */
#include "host/physx/nxu_collection.h"

namespace NXU {

std::unique_ptr<NxJointDesc> DefaultJointDesc(NxU32 kind)
{
    switch (kind) {
    case NX_JOINT_PRISMATIC: return std::make_unique<NxPrismaticJointDesc>();
    case NX_JOINT_REVOLUTE: return std::make_unique<NxRevoluteJointDesc>();
    case NX_JOINT_CYLINDRICAL: return std::make_unique<NxCylindricalJointDesc>();
    case NX_JOINT_SPHERICAL: return std::make_unique<NxSphericalJointDesc>();
    case NX_JOINT_POINT_ON_LINE: return std::make_unique<NxPointOnLineJointDesc>();
    case NX_JOINT_POINT_IN_PLANE: return std::make_unique<NxPointInPlaneJointDesc>();
    case NX_JOINT_DISTANCE: return std::make_unique<NxDistanceJointDesc>();
    case NX_JOINT_PULLEY: return std::make_unique<NxPulleyJointDesc>();
    case NX_JOINT_FIXED: return std::make_unique<NxFixedJointDesc>();
    case NX_JOINT_D6: return std::make_unique<NxD6JointDesc>();
    default: return nullptr;
    }
}

bool JointsNameHeldActors(const NxuPhysicsCollection& collection)
{
    for (const NxuJoint& joint : collection.joints) {
        for (int index : joint.actor) {
            // -1 means the world; with two actors, -1, 0 and 1 pass, while 2 or -2 fail the whole
            // collection.
            if (index < -1 || index >= int(collection.actors.size())) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace NXU
