#pragma once
// The geometry of sun shadows: the light's view, orthographic boxes around points seen from
// the light, the slice of a camera's view volume that the dynamic shadow map covers (near plane
// to 50 m), the caster culling planes of that slice, and the values that carry dynamic-map
// coordinates into the static map. Matrices are in column-vector form (mat4x3.h). Pure
// functions over plain values; nothing is allocated.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/mat4x4.h"
#include "engine/render/scene/ri_camera.h"

#include <cstdint>

// The far end of the dynamic shadow map's slice, in metres.
inline constexpr float kDynamicShadowRange = 50.0f;

// Per view: the range twice, then a factor and an offset that take 40 m to 0 and 50 m to 1.
// The factor is the float one step above the one nearest 0.1, the offset one step beyond -4.
inline constexpr float kCascadeIntervals[4] = {kDynamicShadowRange, kDynamicShadowRange, 0.100000009f, -4.0000005f};

// True when the sun position can be normalised into a direction: its squared length is neither
// zero (nor too small for a float) nor infinite, and no component is NaN.
bool IsSunDirection(const float3& sunPosition);

// The view from the unit sun direction towards the origin, up +Y; a sun straight above or below
// takes +Z as up, since +Y gives the view no side axis.
mat4x3 ShadowLightView(const float3& direction);

// The orthographic projection over the box that the points span once transformed by toLight.
mat4x4 ShadowBoxProjection(const mat4x3& toLight, const float3* points, int32_t count);

// The camera's perspective projection with its depth rows moved to a far plane at 50 m:
// element (2, 2) 50 / (50 - n), element (2, 3) -50 n / (50 - n), for the near distance n.
mat4x4 ShadowSliceProjection(const mat4x4& projection);

// The slice of a camera's view volume that a slice projection spans, in world space. Corners are
// numbered by their clip-box position (x, y, z): 0 (-1, -1, 0), 1 (1, -1, 0), 2 (1, 1, 0),
// 3 (-1, 1, 0), then 4 to 7 the same at z = 1.
struct cShadowSlice {
    float3 corners[8];
    float3 centre;     // the middle of the slice's box in view space
};
cShadowSlice ShadowSliceOf(const mat4x4& sliceProjection, const mat4x3& cameraWorld);

// The planes that keep the shadow casters of a slice: of the slice's six planes (numbered as a
// camera numbers its view-volume planes) those that face the light, as the camera's own planes
// tell, plus one plane through each edge between a plane that faces the light and one that does
// not, containing the light direction, with the slice's centre inside. At most 16.
cRIFrustum ShadowCasterPlanes(const cRIFrustum& cameraPlanes, const mat4x4& sliceViewProjection,
                              const cShadowSlice& slice, const float3& direction);

// The static map's coordinates from the dynamic map's, per axis: static = mul * dynamic + add,
// from M = static matrix x inverse(dynamic matrix): mul (M00, M11, M22, 1), add (M03, M13, M23, 0).
void DynamicToStaticShadow(const mat4x4& staticMatrix, const mat4x4& dynamicMatrix, float mul[4], float add[4]);

// The self shadow's orthographic projection: a box `size` wide and high, depth 0.1 m to 20 m.
mat4x4 SelfShadowProjection(float size);

// "ShadowCameraMatrix" while no node casts a self shadow.
inline constexpr mat4x4 kNoSelfShadowMatrix{
    {{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f / 999.0f, -1.0f / 999.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
