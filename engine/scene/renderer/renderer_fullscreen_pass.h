#pragma once
// The full-screen quad and the pass that draws it.
//
// The quad is one triangle that covers the screen (the node "FullScreenQuad" with the sub-mesh
// "FullScreenQuadSM"). A full-screen pass puts a material and input textures on it and draws it
// alone into the bound target: all layers off and the pass's layer on, the target bound, the
// material and samplers set, the texel sizes sent, the quad added to the layers and drawn through
// the "Camera" parameter, then the layer emptied and switched off. The shadow, luminance and
// effect steps of the run pass draw through it, or through its parts where their order differs.
//
// A pass that names a record the resource table does not carry (its target, a sampler's record)
// draws nothing and queues nothing. Game thread only.

#include "engine/core/text/string.h"

#include <cstdint>

class c3DNode;
class c3DRendererFunctionMapperInterface;
class c3DRendererImplCPP;
class c3DSubMesh;

inline constexpr const char* kFullScreenQuadMaterial = "common/render/materials/system/vertexshade.mat";

// The quad's vertices, {x, y, z, u, v} each: u = (x + 1) / 2 and v = (1 - y) / 2, so the visible
// square gets u and v from 0 to 1.
inline constexpr float kFullScreenQuadVertices[3][5] = {
    {-3.0f, 5.0f, 0.1f, -1.0f, -2.0f},
    {-3.0f, -1.0f, 0.1f, -1.0f, 1.0f},
    {3.0f, -1.0f, 0.1f, 2.0f, 1.0f},
};

// Made through the current 3D engine, set up and initialised, with one reference for the
// caller; null without an engine.
c3DNode* MakeFullScreenQuad();

// A sampler of the quad's material and the resource record whose texture it reads.
struct cFullScreenSampler {
    const char* sampler = nullptr;   // null ends the list
    cString record;
};

// {1 / width, 1 / height} of the source and of the destination.
struct cFullScreenTexelSizes {
    float source[2];
    float destination[2];
};

struct cFullScreenPass {
    static constexpr int32_t kMaxSamplers = 4;

    const char* layer = nullptr;
    const char* material = nullptr;
    cString target;                                        // empty: the bound targets stay
    cFullScreenSampler samplers[kMaxSamplers] = {};
    const cFullScreenTexelSizes* texelSizes = nullptr;     // null: none sent
    const char* preset = nullptr;                          // set after the material; null: "DefaultPreset"
    bool keepOtherLayers = false;                          // no switching all layers off first
    bool layerOnAfterTarget = false;                       // the layer switched on again once the target is bound
};

// ---- The whole pass ----

// Whether the quad exists and the resource table carries every record the pass names.
bool CanRunFullScreenPass(c3DRendererImplCPP& renderer, const cFullScreenPass& pass);
// Nothing when CanRunFullScreenPass is false.
void RunFullScreenPass(c3DRendererFunctionMapperInterface& mapper, const cFullScreenPass& pass);

// ---- Its parts ----

// The quad's sub-mesh; null without a quad.
c3DSubMesh* FullScreenQuadSubMesh(const c3DRendererImplCPP& renderer);
// The pass's material (with its preset) and samplers on the quad; each record allocated when its
// object is still null. A record that carries no texture binds none.
void DressFullScreenQuad(c3DRendererImplCPP& renderer, const cFullScreenPass& pass);
// "sourceTexelSize" and "destTexelSize".
void SendTexelSizes(const cFullScreenTexelSizes& sizes);
// The quad added to the switched-on layers, which are drawn state first through "Camera".
void DrawFullScreenQuad(c3DRendererFunctionMapperInterface& mapper);
// {1 / width, 1 / height} of the record's texture (allocated when needed); false when the record
// carries no texture with a size.
bool RecordTexelSize(c3DRendererImplCPP& renderer, const cString& record, float size[2]);
