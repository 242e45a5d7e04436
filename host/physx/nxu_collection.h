#pragma once
// The collection utility's collection as read from either form (stand-in internal): materials by
// the collection's indices, actors with their body and shapes, joints naming actors by place.

#include "host/physx/nx_actor.h"
#include "host/physx/nx_joint.h"
#include "host/physx/nx_material.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NXU {

// Elements one collection may hold, in either form.
inline constexpr int kMaxCollectionElements = 4096;
// The first bytes of the binary form.
inline constexpr char kBinaryMagic[] = "NXUSTREAM2";
inline constexpr size_t kBinaryMagicLength = sizeof kBinaryMagic - 1;

struct NxuMaterial {
    NxU32 index = 0;
    NxMaterialDesc desc;
};

struct NxuActor {
    std::string name;
    NxActorDesc desc;   // shapes and body are filled in at instantiation
    bool hasBody = false;
    NxBodyDesc body;
    std::vector<std::unique_ptr<NxShapeDesc>> shapes;
};

// A joint between two of the collection's actors by index (-1: the world), placed by a
// global anchor and axis.
struct NxuJoint {
    std::string name;
    std::unique_ptr<NxJointDesc> desc;
    int actor[2] = {-1, -1};
    NxVec3 anchor;
    NxVec3 axis{0.0f, 0.0f, 1.0f};
};

struct NxuPhysicsCollection {
    std::vector<NxuMaterial> materials;
    std::vector<NxuActor> actors;
    std::vector<NxuJoint> joints;
};

// A descriptor of the kind (an NxJointType) with its defaults; null for a number past the kinds.
std::unique_ptr<NxJointDesc> DefaultJointDesc(NxU32 kind);
// Whether every joint's actor index names one of the collection's actors.
bool JointsNameHeldActors(const NxuPhysicsCollection& collection);
// The binary form; null unless the bytes are exactly one whole, valid collection.
std::unique_ptr<NxuPhysicsCollection> ReadBinaryCollection(const uint8_t* bytes, size_t length);

}  // namespace NXU
