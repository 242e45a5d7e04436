#pragma once
// The material description records that material scripts fill: the material with its passes,
// samplers and parameters, copied by value. Counts are fixed capacities, except the parameters.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"
#include "engine/render/desc/state_descs.h"

#include <cstdint>
#include <initializer_list>

struct c3DShaderDesc {
    cString name;
    cString function;
    uint32_t value = 0;
};

struct c3DMaterialPassDesc {
    static constexpr int32_t kMaxBuckets = 16;

    cString name;
    bool shaderPrecompiled = false;
    c3DShaderDesc vertexProgram;
    c3DShaderDesc fragmentProgram;
    c3DBlendStateDesc blend;
    c3DDepthStencilStateDesc depthStencil;
    c3DRasterizerStateDesc rasterizer;
    int32_t bucketCount = 0;
    cString buckets[kMaxBuckets];
    int32_t bucketPriority = 0;
    bool skipFromCache = false;
    bool spuCulling = true;
};

// Dimension 0 1D, 1 2D, 2 3D, 3 cube, 4 not set.
struct c3DMaterialSamplerDesc {
    cString name{"UNINITIALIZED"};
    uint32_t dimension = 4;
    int32_t argument = 7;
    cString defaultTexture;
    c3DSamplerStateDesc state;
    bool flag = false;
};

// Kind 1 to 4: a constant of that many floats; 5 a variation; 6 a manual variation; 7 not set.
struct c3DMaterialParamDesc {
    cString name{"UNINITIALIZED"};
    uint32_t kind = 7;
    cString comment;
    uint32_t values[4] = {};
};

struct c3DMaterialDesc {
    static constexpr int32_t kMaxPasses = 16;
    static constexpr int32_t kMaxSamplers = 32;

    cString name;
    cString conditionalSurveyBucket;
    cString conditionalRenderingBucket;
    int32_t passCount = 0;
    c3DMaterialPassDesc passes[kMaxPasses];
    int32_t samplerCount = 0;
    c3DMaterialSamplerDesc samplers[kMaxSamplers];
    cArray<c3DMaterialParamDesc> parameters;
};

// Calls `visit` with every text of the description, for copies that must own their texts.
template <typename Visit>
void ForEachText(c3DMaterialDesc& desc, Visit visit)
{
    visit(desc.name);
    visit(desc.conditionalSurveyBucket);
    visit(desc.conditionalRenderingBucket);
    for (c3DMaterialPassDesc& pass : desc.passes) {
        visit(pass.name);
        for (c3DShaderDesc* program : {&pass.vertexProgram, &pass.fragmentProgram}) {
            visit(program->name);
            visit(program->function);
        }
        visit(pass.blend.name);
        visit(pass.depthStencil.name);
        visit(pass.rasterizer.name);
        for (cString& bucket : pass.buckets)
            visit(bucket);
    }
    for (c3DMaterialSamplerDesc& sampler : desc.samplers) {
        visit(sampler.name);
        visit(sampler.defaultTexture);
        visit(sampler.state.name);
    }
    for (c3DMaterialParamDesc& parameter : desc.parameters) {
        visit(parameter.name);
        visit(parameter.comment);
    }
}
