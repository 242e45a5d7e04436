#pragma once
// Cooks triangle meshes into the physics stand-in's cooked form (see
// host/physx/nx_triangle_mesh.h) and convex meshes (host/physx/nx_convex_mesh.h). Used to make test data and by the level tools.

#include "host/physx/nx_foundation.h"

#include <cstdint>
#include <vector>

// Three indices per triangle; `materials` holds one entry per triangle or is empty (every
// triangle takes the shape's material).
std::vector<uint8_t> CookTriangleMesh(const std::vector<NxVec3>& vertices, const std::vector<uint32_t>& indices,
                                      const std::vector<uint16_t>& materials = {});

// The cooked convex form of a point cloud.
std::vector<uint8_t> CookConvexMesh(const std::vector<NxVec3>& points);

// A flat square of two triangles at height y, facing up.
std::vector<uint8_t> CookFlatSquare(float halfSize, float y = 0.0f, uint16_t material = 0);
