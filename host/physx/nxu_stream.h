#pragma once
// Physics platform stand-in: the collection utility. A collection is loaded from bytes in the
// stand-in's own binary or XML form, instantiated into a scene (the notification object may
// refuse each object before it is made and hears of each one made) and released. Bytes that
// begin with "NXUSTREAM2" are read in the binary form, whatever type is given; its layout is
// described in nxu_binary_reader.cpp and holds what the XML form holds.
//
// The XML form: one <collection> holding <material> and <actor> elements; an actor holds at
// most one <body> and one or more <sphere>, <box> or <capsule> shapes. Numbers are attributes:
//   <material index="1" dynamicFriction=".5" staticFriction=".5" restitution=".2" flags="0"
//             frictionCombineMode="0" restitutionCombineMode="0"/>
//   <actor name="crate" density="1" group="0" pose="r00 r01 r02 r10 r11 r12 r20 r21 r22 x y z">
//     <body mass="0" linearDamping="0" angularDamping="0.05" flags="256"
//           linearVelocity="x y z" angularVelocity="x y z"/>
//     <sphere radius=".5" pose="..." material="1" group="0" flags="1179656"/>
//     <box dimensions="hx hy hz" .../>  <capsule radius=".3" height="1" .../>
//   </actor>
//   <joint type="revolute" name="lid" actor0="0" actor1="1" anchor="x y z" axis="x y z" flags="2"/>
// Shapes name materials by the collection's indices; joints name actors by their place among the
// collection's actors (a missing index is the world; one past the actors fails the load) and take one of the kinds
// prismatic, revolute, cylindrical, spherical, pointOnLine, pointInPlane, distance, pulley,
// fixed or d6; a joint whose actor was not made is left out. Any other element, attribute, a document
// type declaration, a number that does not read whole and finite, or more than 4096 elements
// make loading fail.

#include "host/physx/nx_actor.h"
#include "host/physx/nx_deformable.h"
#include "host/physx/nx_joint.h"
#include "host/physx/nx_material.h"

class NxPhysicsSDK;
class NxScene;
class NxForceField;
class NxFluid;
class NxTriangleMesh;
struct NxFluidDesc;
struct NxForceFieldDesc;
struct NxSpringAndDamperEffectorDesc;
struct NxCCDSkeletonDesc;
struct NxHeightFieldDesc;

namespace NXU {

enum NXU_FileType { FT_BINARY, FT_XML, FT_COLLADA };

struct NxuPhysicsCollection;

// Answers the utility while it instantiates a collection. A pre-notification returning false
// refuses the object; by default cloths, soft bodies and fluids are refused and the rest
// accepted.
class NXU_userNotify {
public:
    virtual ~NXU_userNotify() = default;
    virtual bool NXU_preNotifyActor(NxActorDesc&, const char* /*userProperties*/) { return true; }
    virtual bool NXU_preNotifyMaterial(NxMaterialDesc&, const char*) { return true; }
    virtual bool NXU_preNotifyJoint(NxJointDesc&, const char*) { return true; }
    virtual bool NXU_preNotifySpringAndDamperEffector(NxSpringAndDamperEffectorDesc&, const char*) { return true; }
    virtual bool NXU_preNotifyCCDSkeleton(NxCCDSkeletonDesc&, const char*) { return true; }
    virtual bool NXU_preNotifyHeightField(NxHeightFieldDesc&, const char*) { return true; }
    virtual bool NXU_preNotifyForceField(NxForceFieldDesc&, const char*) { return true; }
    virtual bool NXU_preNotifyCloth(NxClothDesc&, const char*) { return false; }
    virtual bool NXU_preNotifySoftBody(NxSoftBodyDesc&, const char*) { return false; }
    virtual bool NXU_preNotifyFluid(NxFluidDesc&, const char*) { return false; }

    virtual void NXU_notifyActor(NxActor*, const char*) {}
    virtual void NXU_notifyMaterial(NxMaterial*, const char*) {}
    virtual void NXU_notifyJoint(NxJoint*, const char*) {}
    virtual void NXU_notifyCloth(NxCloth*, const char*) {}
    virtual void NXU_notifySoftBody(NxSoftBody*, const char*) {}
    virtual void NXU_notifyFluid(NxFluid*, const char*) {}
    virtual void NXU_notifyForceField(NxForceField*, const char*) {}
    virtual void NXU_notifyTriangleMesh(NxTriangleMesh*, const char*) {}
};

// Null when the bytes are not one whole collection in the binary form, or in the XML form when
// that is the type given.
NxuPhysicsCollection* loadCollection(const char* name, NXU_FileType type, const void* memory, int length);
// Makes the collection's materials, actors and joints in the scene, each actor's pose and joint
// frame placed by the root transform when one is given; false without a scene.
bool instantiateCollection(NxuPhysicsCollection* collection, NxPhysicsSDK& sdk, NxScene* scene,
                           const NxMat34* rootNode, NXU_userNotify* notify);
void releaseCollection(NxuPhysicsCollection* collection);

// How many actors, materials and joints a collection holds.
int getActorCount(const NxuPhysicsCollection& collection);
int getMaterialCount(const NxuPhysicsCollection& collection);
int getJointCount(const NxuPhysicsCollection& collection);

}  // namespace NXU
