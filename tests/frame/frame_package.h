#pragma once
// The package the frame tests mount: two shader files whose programs come from a shader cache,
// the system materials "error.mat" and "vertexshade.mat", the full-screen effect materials of
// the frame's steps (drawn with the system shader in the full-screen layers), a mesh material
// that draws in "Opaque" with the mesh shader's programs and the particle sprites' material.

#include <cstdint>
#include <vector>

inline constexpr const char* kFramePackageName = "frametest";
inline constexpr const char* kFrameMeshMaterial = "test/frame/mesh.mat";
// The particle sprites' material, drawn in "Transparent" with the system shader's programs.
inline constexpr const char* kFrameSpriteMaterial = "common/render/materials/effect/fx_sprite.mat";
inline constexpr const char* kFrameMeshShader = "common/render/shaders/mesh.hlsl";
inline constexpr const char* kFrameSystemShader = "common/render/shaders/system.hlsl";

// Registers of the mesh programs' per-draw constants.
inline constexpr int kFrameWorldMatricesRegister = 68;   // three rows, vertex stage
inline constexpr int kFrameObjectColorRegister = 71;     // vertex stage
inline constexpr int kFramePixelObjectColorRegister = 68;

// The export file; empty when a resource cannot be written.
std::vector<uint8_t> FramePackageBytes();
