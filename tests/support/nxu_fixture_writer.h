#pragma once
// Writes collections in the physics stand-in's XML form (see host/physx/nxu_stream.h) for tests
// and the level tools. Floats are written with nine digits, so they read back exactly.

#include "host/physx/nx_actor.h"
#include "host/physx/nx_material.h"

#include <string>
#include <vector>

struct NxuFixtureMaterial {
    NxU32 index = 1;
    NxMaterialDesc desc;
};

struct NxuFixtureShape {
    NxShapeType type = NX_SHAPE_SPHERE;   // sphere, box or capsule
    float radius = 0.5f;
    float height = 1.0f;
    NxVec3 dimensions{0.5f, 0.5f, 0.5f};
    NxMat34 pose;
    NxU32 material = 0;
    NxU32 group = 0;
    NxU32 flags = kNxDefaultShapeFlags;
};

struct NxuFixtureActor {
    std::string name;
    float density = 1.0f;
    NxU32 group = 0;
    NxMat34 pose;
    bool dynamic = false;
    NxBodyDesc body;
    std::vector<NxuFixtureShape> shapes;
};

// Actors by their place in the list; -1 is the world.
struct NxuFixtureJoint {
    std::string type = "revolute";
    std::string name;
    int actor0 = -1;
    int actor1 = -1;
    NxVec3 anchor;
    NxVec3 axis{0.0f, 0.0f, 1.0f};
    NxU32 flags = 0;
};

std::string WriteNxuCollection(const std::vector<NxuFixtureMaterial>& materials, const std::vector<NxuFixtureActor>& actors,
                               const std::vector<NxuFixtureJoint>& joints = {});
