/*
 * Wraps each material description record in a script object whose Lua-callable setters write
 * straight into its public desc field. Integer arguments are cast to the record's unsigned field
 * types, so out-of-range numbers wrap or lose their high bits instead of failing. A script builds
 * shader and state objects, hands them to a pass object, and then hands passes and sampler states
 * to a material object. Each hand-over copies the given record as it is at that moment. A script
 * must therefore finish configuring an object before passing it on, because later setter calls
 * change only the object itself. The material's desc is the record a loader finally reads.
 */
#pragma once
// The script objects of material scripts: each wraps one description record and offers the
// Lua-callable methods that fill it. Writes beyond a record's capacities (16 passes, 32
// samplers, 16 buckets, blend targets 0 to 7) are ignored.

#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/render/desc/material_desc.h"

#include <cstdint>

class c3DMaterialPassDescObj;
class c3DSamplerStateBlockDescObj;

class c3DShaderDescObj : public cObject {
    BRISOLT_CLASS(c3DShaderDescObj, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    // The name a pass copies along with the shader record; the material's copied pass shows it as
    // vertexProgram.name.
    void SetName(const cString& name) { desc.name = name; }
    void SetMainFunc(const cString& function) { desc.function = function; }

    c3DShaderDesc desc;
};

class c3DDepthStencilStateBlockDescObj : public cObject {
    BRISOLT_CLASS(c3DDepthStencilStateBlockDescObj, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    void SetName(const cString& name) { desc.name = name; }
    void SetDepthEnable(bool on) { desc.depthEnable = on; }
    void SetDepthWriteEnable(bool on) { desc.depthWriteEnable = on; }
    // uint32_t(value) turns a negative Lua number into a large unsigned value, so -1 becomes
    // 4294967295, and nothing checks the range; every int32_t setter here that stores into a
    // uint32_t field behaves the same way.
    void SetDepthFunc(int32_t value) { desc.depthFunction = uint32_t(value); }
    void SetStencilEnable(bool on) { desc.stencilEnable = on; }
    // Only the low 8 bits survive the uint8_t cast: 256 stores 0 and 511 stores 255.
    void SetStencilReadMask(int32_t mask) { desc.stencilReadMask = uint8_t(mask); }
    void SetStencilWriteMask(int32_t mask) { desc.stencilWriteMask = uint8_t(mask); }
    void SetFrontFaceStencilFailOp(int32_t value) { desc.front.failOperation = uint32_t(value); }
    void SetFrontFaceStencilDepthFailOp(int32_t value) { desc.front.depthFailOperation = uint32_t(value); }
    void SetFrontFaceStencilPassOp(int32_t value) { desc.front.passOperation = uint32_t(value); }
    void SetFrontFaceStencilFunc(int32_t value) { desc.front.function = uint32_t(value); }
    void SetBackFaceStencilFailOp(int32_t value) { desc.back.failOperation = uint32_t(value); }
    void SetBackFaceStencilDepthFailOp(int32_t value) { desc.back.depthFailOperation = uint32_t(value); }
    void SetBackFaceStencilPassOp(int32_t value) { desc.back.passOperation = uint32_t(value); }
    void SetBackFaceStencilFunc(int32_t value) { desc.back.function = uint32_t(value); }

    // Starts from the record's defaults: depth test and depth write on, stencil off, depth
    // function 1, read mask 255 and back-face function 7.
    c3DDepthStencilStateDesc desc;
};

class c3DRasterizerStateBlockDescObj : public cObject {
    BRISOLT_CLASS(c3DRasterizerStateBlockDescObj, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    void SetName(const cString& name) { desc.name = name; }
    void SetFillMode(int32_t value) { desc.fillMode = uint32_t(value); }
    void SetCullMode(int32_t value) { desc.cullMode = uint32_t(value); }
    void SetDepthBias(float value) { desc.depthBias = value; }
    void SetDepthBiasClamp(float value) { desc.depthBiasClamp = value; }
    void SetSlopeScaleDepthBias(float value) { desc.slopeScaledDepthBias = value; }
    void SetDepthStencilEnable(bool on) { desc.depthStencilEnable = on; }
    void SetScissorEnable(bool on) { desc.scissorEnable = on; }
    void SetMultisampleEnable(bool on) { desc.multisampleEnable = on; }
    void SetAntialiasedLineEnable(bool on) { desc.antialiasedLineEnable = on; }

    // Starts with fill mode 1 and cull mode 2, depth-stencil and multisample on, and scissor off.
    c3DRasterizerStateDesc desc;
};

class c3DBlendStateBlockDescObj : public cObject {
    BRISOLT_CLASS(c3DBlendStateBlockDescObj, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    void SetName(const cString& name) { desc.name = name; }
    void SetAlphaToCoverageEnable(bool on) { desc.alphaToCoverage = on; }
    void SetIndependentBlendEnable(bool on) { desc.independentBlend = on; }
    // Render target 0 to 7; other indices are ignored.
    void SetBlendEnable(int32_t target, bool on);
    // Like SetBlendEnable, each per-target setter takes the target index first; every target's
    // write mask starts at 15, and target 7 starts with source blend 1.
    void SetSrcBlend(int32_t target, int32_t value);
    void SetDestBlend(int32_t target, int32_t value);
    void SetBlendOp(int32_t target, int32_t value);
    void SetSrcBlendAlpha(int32_t target, int32_t value);
    void SetDestBlendAlpha(int32_t target, int32_t value);
    void SetBlendOpAlpha(int32_t target, int32_t value);
    void SetWriteMask(int32_t target, int32_t value);

    c3DBlendStateDesc desc;

private:
    c3DBlendTargetDesc* Target(int32_t index);
};

class c3DSamplerStateBlockDescObj : public cObject {
    BRISOLT_CLASS(c3DSamplerStateBlockDescObj, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    void SetName(const cString& name) { desc.name = name; }
    void SetFilter(int32_t value) { desc.filter = uint32_t(value); }
    void SetAddressU(int32_t value) { desc.addressU = uint32_t(value); }
    void SetAddressV(int32_t value) { desc.addressV = uint32_t(value); }
    void SetAddressW(int32_t value) { desc.addressW = uint32_t(value); }
    void SetMipLODBias(float value) { desc.mipLodBias = value; }
    void SetMaxAnisotropy(int32_t value) { desc.maxAnisotropy = uint32_t(value); }
    void SetComparisionFunc(int32_t value) { desc.comparisonFunction = uint32_t(value); }
    // Stores the colour in desc.borderColour; float4(1, 0.5, 0, 1) leaves borderColour[1] at 0.5.
    void SetBorderColor(const float4& colour);
    // minLod starts at 13 and takes the value with no clamp against maxLod.
    void SetMinLOD(int32_t value) { desc.minLod = uint32_t(value); }
    void SetMaxLOD(int32_t value) { desc.maxLod = uint32_t(value); }
    // sRGB on; the object itself, so that calls chain.
    c3DSamplerStateBlockDescObj* MakeSRGB();

    // Starts with filter 7, address W 2, max anisotropy 1 and srgb 0.0f, which MakeSRGB turns to
    // 1.0f.
    c3DSamplerStateDesc desc;
};

class c3DMaterialPassDescObj : public cObject {
    BRISOLT_CLASS(c3DMaterialPassDescObj, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    void SetShaderPrecompiled() { desc.shaderPrecompiled = true; }
    // Copies of the given objects' records; a null object or one of another class is ignored.
    void SetVertexProgram(cObject* shader);
    void SetFragmentProgram(cObject* shader);
    void SetBlendState(cObject* state);
    void SetDepthStencilState(cObject* state);
    void SetRasterizerState(cObject* state);
    // Always passes priority 0, so it overwrites any priority an earlier AddBucketWithPriority
    // set.
    void AddBucket(const cString& name) { AddBucketWithPriority(name, 0); }
    // The pass keeps one bucketPriority for all its buckets: after AddBucketWithPriority('Opaque',
    // 5) and then AddBucket('Glow'), the pass has 2 buckets and priority 0.
    void AddBucketWithPriority(const cString& name, int32_t priority);
    void SetSkipFromCache() { desc.skipFromCache = true; }
    // spuCulling starts true, and no method here turns it back on.
    void SetSPUCullingDisabled() { desc.spuCulling = false; }

    c3DMaterialPassDesc desc;
};

class c3DMaterialDescObj : public cObject {
    BRISOLT_CLASS(c3DMaterialDescObj, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    // A copy of the pass object's record as it is now.
    void AddPass(cObject* pass);
    // Appends a sampler with a copy of the state object's record, the argument and the flag, and
    // no default texture; the 2D and cube variants store dimensions 1 and 3.
    void AddSampler1D(const cString& name, cObject* state, int32_t argument, bool flag);
    void AddSampler2D(const cString& name, cObject* state, int32_t argument, bool flag);
    void AddSampler3D(const cString& name, cObject* state, int32_t argument, bool flag);
    void AddSamplerCUBE(const cString& name, cObject* state, int32_t argument, bool flag);
    // Like the plain adders, but also records texture as defaultTexture, which c3DMaterial later
    // resolves to an engine texture or a placeholder.
    void AddSamplerAndDefaultTexture1D(const cString& name, cObject* state, const cString& texture, int32_t argument,
                                       bool flag);
    void AddSamplerAndDefaultTexture2D(const cString& name, cObject* state, const cString& texture, int32_t argument,
                                       bool flag);
    void AddSamplerAndDefaultTexture3D(const cString& name, cObject* state, const cString& texture, int32_t argument,
                                       bool flag);
    void AddSamplerAndDefaultTextureCUBE(const cString& name, cObject* state, const cString& texture,
                                         int32_t argument, bool flag);
    // Each constant becomes one parameter in call order, with its floats stored as bit patterns in
    // the uint32 values array; AddConstantFloat2 gives kind 2, leaves values[2] at 0 and sets the
    // comment to "No Comment Specified".
    void AddConstantFloat1(const cString& name, float x);
    void AddConstantFloat2(const cString& name, float x, float y);
    void AddConstantFloat3(const cString& name, float x, float y, float z);
    void AddConstantFloat4(const cString& name, float x, float y, float z, float w);
    // Adds a parameter whose values[0] is 1 when on is true.
    void AddVariation(const cString& name, bool on);
    // Adds a parameter of kind 6 that carries only the name.
    void AddManualVariation(const cString& name);
    void SetConditionalSurveyBucket(const cString& name) { desc.conditionalSurveyBucket = name; }
    void SetConditionalRenderingBucket(const cString& name) { desc.conditionalRenderingBucket = name; }

    // Sampler slots past samplerCount keep the name "UNINITIALIZED".
    c3DMaterialDesc desc;

private:
    void AddSampler(uint32_t dimension, const cString& name, cObject* state, const cString& texture,
                    int32_t argument, bool flag);
    void AddParameter(const cString& name, uint32_t kind, const float* values, int32_t count);
};
