#pragma once
// The engine's texture formats, resource kinds and memory classes, and how they map to
// Direct3D 9: formats to D3DFORMAT and back, bits per pixel for memory estimates, resource
// types to kinds, and a description's memory class to device usage and pool.

#include "host/d3d9/d3d9.h"

#include <cstdint>

inline constexpr int32_t kFormatUnspecified = 0;
inline constexpr int32_t kFormatA8R8G8B8 = 1;
inline constexpr int32_t kFormatX8R8G8B8 = 2;
inline constexpr int32_t kFormatD24S8 = 23;
inline constexpr int32_t kFormatReadableDepth = 33;   // resolved against the adapter on first use
inline constexpr int32_t kFormatCount = 34;           // 34 and above: no device object

inline constexpr int32_t kKindTexture2D = 2;
inline constexpr int32_t kKindVolumeTexture = 3;
inline constexpr int32_t kKindCubeTexture = 4;
inline constexpr int32_t kKindSurface = 6;
inline constexpr int32_t kKindVolume = 7;
inline constexpr int32_t kKindVertexBuffer = 8;
inline constexpr int32_t kKindIndexBuffer = 9;

// Flags word of texture, image and buffer descriptions.
inline constexpr uint32_t kMemoryClassMask = 0x1F;
inline constexpr uint32_t kMemoryDevice = 3;
inline constexpr uint32_t kMemoryDynamic = 9;
inline constexpr uint32_t kMemorySystem = 16;
inline constexpr uint32_t kMemoryManaged = 15;          // the usual managed value
inline constexpr uint32_t kFlagKeepOnReset = 0x4;
inline constexpr uint32_t kFlagColourTarget = 0x20;
inline constexpr uint32_t kFlagDepthTarget = 0x40;
inline constexpr uint32_t kFlagMadeVolume = 0x2000;
inline constexpr uint32_t kFlagWindowRelative = 0x8000;
inline constexpr uint32_t kFlagOwnBuffer = 0x20000;

// Answers the adapter's readable depth format once (INTZ, else DF16, else unknown).
using cReadableDepthQuery = D3DFORMAT (*)();

// The Direct3D 9 format of an engine format; 0 outside the table. Entry 33 asks `query` the
// first time it is needed (without a query it stays unresolved and reads 0).
D3DFORMAT D3DFormatOf(int32_t format);
void SetReadableDepthQuery(cReadableDepthQuery query);
// Forgets the resolved entry 33 (a new device may support another format).
void ForgetReadableDepthFormat();
// Bits per pixel; 0 outside the table and for entry 33.
int32_t BitsPerPixelOf(int32_t format);
// The engine format of a Direct3D 9 format found in a file or a level description; 0 if none.
int32_t EngineFormatOf(D3DFORMAT format);
// The engine kind of a D3DRESOURCETYPE; 0 if none.
int32_t ResourceKindOf(DWORD resourceType);

inline uint32_t MemoryClassOf(uint32_t flags) { return flags & kMemoryClassMask; }
// Usage of a device buffer, of a texture (kinds 1 to 4: dynamic without write-only), and the
// pool, all from the memory class.
DWORD BufferUsageOf(uint32_t flags);
DWORD TextureUsageOf(uint32_t flags);
DWORD PoolOf(uint32_t flags);
