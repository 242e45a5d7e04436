/*
 * Implements the builder objects that scripts use to describe materials: shader, depth-stencil,
 * rasterizer, blend and sampler state blocks, material passes and whole materials, each wrapping a
 * plain desc struct. Each class's DeclareProperties exposes its setters to Lua by name through
 * cFunctionLua. A script fills the small objects first and then hands them to a pass or a
 * material, which copies their desc by value at that moment, so later edits to the source object
 * do not reach the pass or material. Bad input is dropped without any error being reported.
 */
#include "engine/scene/material/material_desc_objects.h"

#include "engine/core/lua/function_lua.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(c3DShaderDescObj);
BRISOLT_REGISTER_CLASS(c3DDepthStencilStateBlockDescObj);
BRISOLT_REGISTER_CLASS(c3DRasterizerStateBlockDescObj);
BRISOLT_REGISTER_CLASS(c3DBlendStateBlockDescObj);
BRISOLT_REGISTER_CLASS(c3DSamplerStateBlockDescObj);
BRISOLT_REGISTER_CLASS(c3DMaterialPassDescObj);
BRISOLT_REGISTER_CLASS(c3DMaterialDescObj);

namespace {

// The object as T when it is one, else null.
template <typename T>
T* As(cObject* object)
{
    // IsA also accepts subclasses of T, and a null object or an object of another class gives
    // null, which the callers treat as "ignore this call".
    return object != nullptr && object->IsA(T::Class()) ? static_cast<T*>(object) : nullptr;
}

// The comment text that every parameter built by this file receives.
constexpr const char* kNoComment = "No Comment Specified";

}  // namespace

void c3DShaderDescObj::DeclareProperties(cClassRecord& record)
{
    cClassPropertyTable& table = record.Properties();
    // The string is the name Lua sees; it is bound to the member pointer in the template argument,
    // not looked up from it.
    cFunctionLua::Declare<&c3DShaderDescObj::SetName>(table, "SetName");
    cFunctionLua::Declare<&c3DShaderDescObj::SetMainFunc>(table, "SetMainFunc");
}

void c3DDepthStencilStateBlockDescObj::DeclareProperties(cClassRecord& record)
{
    using T = c3DDepthStencilStateBlockDescObj;
    cClassPropertyTable& table = record.Properties();
    cFunctionLua::Declare<&T::SetName>(table, "SetName");
    cFunctionLua::Declare<&T::SetDepthEnable>(table, "SetDepthEnable");
    cFunctionLua::Declare<&T::SetDepthWriteEnable>(table, "SetDepthWriteEnable");
    cFunctionLua::Declare<&T::SetDepthFunc>(table, "SetDepthFunc");
    cFunctionLua::Declare<&T::SetStencilEnable>(table, "SetStencilEnable");
    cFunctionLua::Declare<&T::SetStencilReadMask>(table, "SetStencilReadMask");
    cFunctionLua::Declare<&T::SetStencilWriteMask>(table, "SetStencilWriteMask");
    cFunctionLua::Declare<&T::SetFrontFaceStencilFailOp>(table, "SetFrontFaceStencilFailOp");
    cFunctionLua::Declare<&T::SetFrontFaceStencilDepthFailOp>(table, "SetFrontFaceStencilDepthFailOp");
    cFunctionLua::Declare<&T::SetFrontFaceStencilPassOp>(table, "SetFrontFaceStencilPassOp");
    cFunctionLua::Declare<&T::SetFrontFaceStencilFunc>(table, "SetFrontFaceStencilFunc");
    cFunctionLua::Declare<&T::SetBackFaceStencilFailOp>(table, "SetBackFaceStencilFailOp");
    cFunctionLua::Declare<&T::SetBackFaceStencilDepthFailOp>(table, "SetBackFaceStencilDepthFailOp");
    cFunctionLua::Declare<&T::SetBackFaceStencilPassOp>(table, "SetBackFaceStencilPassOp");
    cFunctionLua::Declare<&T::SetBackFaceStencilFunc>(table, "SetBackFaceStencilFunc");
}

void c3DRasterizerStateBlockDescObj::DeclareProperties(cClassRecord& record)
{
    using T = c3DRasterizerStateBlockDescObj;
    cClassPropertyTable& table = record.Properties();
    cFunctionLua::Declare<&T::SetName>(table, "SetName");
    cFunctionLua::Declare<&T::SetFillMode>(table, "SetFillMode");
    cFunctionLua::Declare<&T::SetCullMode>(table, "SetCullMode");
    cFunctionLua::Declare<&T::SetDepthBias>(table, "SetDepthBias");
    cFunctionLua::Declare<&T::SetDepthBiasClamp>(table, "SetDepthBiasClamp");
    cFunctionLua::Declare<&T::SetSlopeScaleDepthBias>(table, "SetSlopeScaleDepthBias");
    cFunctionLua::Declare<&T::SetDepthStencilEnable>(table, "SetDepthStencilEnable");
    cFunctionLua::Declare<&T::SetScissorEnable>(table, "SetScissorEnable");
    cFunctionLua::Declare<&T::SetMultisampleEnable>(table, "SetMultisampleEnable");
    cFunctionLua::Declare<&T::SetAntialiasedLineEnable>(table, "SetAntialiasedLineEnable");
}

void c3DBlendStateBlockDescObj::DeclareProperties(cClassRecord& record)
{
    using T = c3DBlendStateBlockDescObj;
    cClassPropertyTable& table = record.Properties();
    cFunctionLua::Declare<&T::SetName>(table, "SetName");
    cFunctionLua::Declare<&T::SetAlphaToCoverageEnable>(table, "SetAlphaToCoverageEnable");
    cFunctionLua::Declare<&T::SetIndependentBlendEnable>(table, "SetIndependentBlendEnable");
    cFunctionLua::Declare<&T::SetBlendEnable>(table, "SetBlendEnable");
    cFunctionLua::Declare<&T::SetSrcBlend>(table, "SetSrcBlend");
    cFunctionLua::Declare<&T::SetDestBlend>(table, "SetDestBlend");
    cFunctionLua::Declare<&T::SetBlendOp>(table, "SetBlendOp");
    cFunctionLua::Declare<&T::SetSrcBlendAlpha>(table, "SetSrcBlendAlpha");
    cFunctionLua::Declare<&T::SetDestBlendAlpha>(table, "SetDestBlendAlpha");
    cFunctionLua::Declare<&T::SetBlendOpAlpha>(table, "SetBlendOpAlpha");
    cFunctionLua::Declare<&T::SetWriteMask>(table, "SetWriteMask");
}

c3DBlendTargetDesc* c3DBlendStateBlockDescObj::Target(int32_t index)
{
    // Valid targets run from 0 to kTargets - 1; for -1 or kTargets this returns null, and each
    // blend setter then does nothing.
    return index >= 0 && index < c3DBlendStateDesc::kTargets ? &desc.targets[index] : nullptr;
}

void c3DBlendStateBlockDescObj::SetBlendEnable(int32_t target, bool on)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->blendEnable = on;
}

void c3DBlendStateBlockDescObj::SetSrcBlend(int32_t target, int32_t value)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->sourceBlend = uint32_t(value);
}

void c3DBlendStateBlockDescObj::SetDestBlend(int32_t target, int32_t value)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->destinationBlend = uint32_t(value);
}

void c3DBlendStateBlockDescObj::SetBlendOp(int32_t target, int32_t value)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->blendOperation = uint32_t(value);
}

void c3DBlendStateBlockDescObj::SetSrcBlendAlpha(int32_t target, int32_t value)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->sourceBlendAlpha = uint32_t(value);
}

void c3DBlendStateBlockDescObj::SetDestBlendAlpha(int32_t target, int32_t value)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->destinationBlendAlpha = uint32_t(value);
}

void c3DBlendStateBlockDescObj::SetBlendOpAlpha(int32_t target, int32_t value)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->blendOperationAlpha = uint32_t(value);
}

void c3DBlendStateBlockDescObj::SetWriteMask(int32_t target, int32_t value)
{
    if (c3DBlendTargetDesc* t = Target(target))
        t->writeMask = uint32_t(value);
}

void c3DSamplerStateBlockDescObj::DeclareProperties(cClassRecord& record)
{
    using T = c3DSamplerStateBlockDescObj;
    cClassPropertyTable& table = record.Properties();
    cFunctionLua::Declare<&T::SetName>(table, "SetName");
    cFunctionLua::Declare<&T::SetFilter>(table, "SetFilter");
    cFunctionLua::Declare<&T::SetAddressU>(table, "SetAddressU");
    cFunctionLua::Declare<&T::SetAddressV>(table, "SetAddressV");
    cFunctionLua::Declare<&T::SetAddressW>(table, "SetAddressW");
    cFunctionLua::Declare<&T::SetMipLODBias>(table, "SetMipLODBias");
    cFunctionLua::Declare<&T::SetMaxAnisotropy>(table, "SetMaxAnisotropy");
    cFunctionLua::Declare<&T::SetComparisionFunc>(table, "SetComparisionFunc");
    cFunctionLua::Declare<&T::SetBorderColor>(table, "SetBorderColor");
    cFunctionLua::Declare<&T::SetMinLOD>(table, "SetMinLOD");
    cFunctionLua::Declare<&T::SetMaxLOD>(table, "SetMaxLOD");
    // MakeSRGB returns the object itself, so a script call can be chained to further calls on the
    // same sampler.
    cFunctionLua::Declare<&T::MakeSRGB>(table, "MakeSRGB");
}

void c3DSamplerStateBlockDescObj::SetBorderColor(const float4& colour)
{
    // The components map in order, x, y, z and w to slots 0 to 3.
    desc.borderColour[0] = colour.x;
    desc.borderColour[1] = colour.y;
    desc.borderColour[2] = colour.z;
    desc.borderColour[3] = colour.w;
}

c3DSamplerStateBlockDescObj* c3DSamplerStateBlockDescObj::MakeSRGB()
{
    // The flag is stored as the float 1.0, and no method here sets it back.
    desc.srgb = 1.0f;
    return this;
}

void c3DMaterialPassDescObj::DeclareProperties(cClassRecord& record)
{
    using T = c3DMaterialPassDescObj;
    cClassPropertyTable& table = record.Properties();
    cFunctionLua::Declare<&T::SetShaderPrecompiled>(table, "SetShaderPrecompiled");
    cFunctionLua::Declare<&T::SetVertexProgram>(table, "SetVertexProgram");
    cFunctionLua::Declare<&T::SetFragmentProgram>(table, "SetFragmentProgram");
    cFunctionLua::Declare<&T::SetBlendState>(table, "SetBlendState");
    cFunctionLua::Declare<&T::SetDepthStencilState>(table, "SetDepthStencilState");
    cFunctionLua::Declare<&T::SetRasterizerState>(table, "SetRasterizerState");
    cFunctionLua::Declare<&T::AddBucket>(table, "AddBucket");
    cFunctionLua::Declare<&T::AddBucketWithPriority>(table, "AddBucketWithPriority");
    cFunctionLua::Declare<&T::SetSkipFromCache>(table, "SetSkipFromCache");
    cFunctionLua::Declare<&T::SetSPUCullingDisabled>(table, "SetSPUCullingDisabled");
}

void c3DMaterialPassDescObj::SetVertexProgram(cObject* shader)
{
    // The whole shader desc is copied, so renaming the shader object afterwards does not change
    // this pass.
    if (auto* source = As<c3DShaderDescObj>(shader))
        desc.vertexProgram = source->desc;
}

void c3DMaterialPassDescObj::SetFragmentProgram(cObject* shader)
{
    if (auto* source = As<c3DShaderDescObj>(shader))
        desc.fragmentProgram = source->desc;
}

void c3DMaterialPassDescObj::SetBlendState(cObject* state)
{
    // A state object of another block class is ignored, leaving the pass's blend state as it was.
    if (auto* source = As<c3DBlendStateBlockDescObj>(state))
        desc.blend = source->desc;
}

void c3DMaterialPassDescObj::SetDepthStencilState(cObject* state)
{
    if (auto* source = As<c3DDepthStencilStateBlockDescObj>(state))
        desc.depthStencil = source->desc;
}

void c3DMaterialPassDescObj::SetRasterizerState(cObject* state)
{
    if (auto* source = As<c3DRasterizerStateBlockDescObj>(state))
        desc.rasterizer = source->desc;
}

void c3DMaterialPassDescObj::AddBucketWithPriority(const cString& name, int32_t priority)
{
    // A full bucket array, or a negative count, drops the bucket name and also leaves the priority
    // unchanged.
    if (desc.bucketCount < 0 || desc.bucketCount >= c3DMaterialPassDesc::kMaxBuckets)
        return;
    desc.buckets[desc.bucketCount++] = name;
    // The pass holds one priority for all its buckets, so the last successful call decides it.
    desc.bucketPriority = priority;
}

void c3DMaterialDescObj::DeclareProperties(cClassRecord& record)
{
    using T = c3DMaterialDescObj;
    cClassPropertyTable& table = record.Properties();
    cFunctionLua::Declare<&T::AddPass>(table, "AddPass");
    cFunctionLua::Declare<&T::AddSampler1D>(table, "AddSampler1D");
    cFunctionLua::Declare<&T::AddSampler2D>(table, "AddSampler2D");
    cFunctionLua::Declare<&T::AddSampler3D>(table, "AddSampler3D");
    cFunctionLua::Declare<&T::AddSamplerCUBE>(table, "AddSamplerCUBE");
    cFunctionLua::Declare<&T::AddSamplerAndDefaultTexture1D>(table, "AddSamplerAndDefaultTexture1D");
    cFunctionLua::Declare<&T::AddSamplerAndDefaultTexture2D>(table, "AddSamplerAndDefaultTexture2D");
    cFunctionLua::Declare<&T::AddSamplerAndDefaultTexture3D>(table, "AddSamplerAndDefaultTexture3D");
    cFunctionLua::Declare<&T::AddSamplerAndDefaultTextureCUBE>(table, "AddSamplerAndDefaultTextureCUBE");
    cFunctionLua::Declare<&T::AddConstantFloat1>(table, "AddConstantFloat1");
    cFunctionLua::Declare<&T::AddConstantFloat2>(table, "AddConstantFloat2");
    cFunctionLua::Declare<&T::AddConstantFloat3>(table, "AddConstantFloat3");
    cFunctionLua::Declare<&T::AddConstantFloat4>(table, "AddConstantFloat4");
    cFunctionLua::Declare<&T::AddVariation>(table, "AddVariation");
    cFunctionLua::Declare<&T::AddManualVariation>(table, "AddManualVariation");
    cFunctionLua::Declare<&T::SetConditionalSurveyBucket>(table, "SetConditionalSurveyBucket");
    cFunctionLua::Declare<&T::SetConditionalRenderingBucket>(table, "SetConditionalRenderingBucket");
}

void c3DMaterialDescObj::AddPass(cObject* pass)
{
    auto* source = As<c3DMaterialPassDescObj>(pass);
    // Null, wrong-class, full and negative-count cases all leave the material unchanged.
    if (source == nullptr || desc.passCount < 0 || desc.passCount >= c3DMaterialDesc::kMaxPasses)
        return;
    // The pass's desc is copied into the next slot, so the same pass object can be added again to
    // fill another slot.
    desc.passes[desc.passCount++] = source->desc;
}

void c3DMaterialDescObj::AddSampler(uint32_t dimension, const cString& name, cObject* state, const cString& texture,
                                    int32_t argument, bool flag)
{
    // Unlike a bad state object, a full sampler array drops the whole sampler.
    if (desc.samplerCount < 0 || desc.samplerCount >= c3DMaterialDesc::kMaxSamplers)
        return;
    // The slot is claimed first, then every field is written, so no value left over from earlier
    // use of the slot survives.
    c3DMaterialSamplerDesc& sampler = desc.samplers[desc.samplerCount++];
    sampler.name = name;
    sampler.dimension = dimension;
    sampler.argument = argument;
    sampler.defaultTexture = texture;
    // Reset first so that a null or wrong-class state object yields default state rather than
    // keeping the slot's old contents.
    sampler.state = c3DSamplerStateDesc{};
    if (auto* source = As<c3DSamplerStateBlockDescObj>(state))
        sampler.state = source->desc;
    sampler.flag = flag;
}

void c3DMaterialDescObj::AddSampler1D(const cString& name, cObject* state, int32_t argument, bool flag)
{
    // Dimension codes: 0 for 1D, 1 for 2D, 2 for 3D and 3 for CUBE, shared with the
    // default-texture variants below.
    AddSampler(0, name, state, cString(), argument, flag);
}

void c3DMaterialDescObj::AddSampler2D(const cString& name, cObject* state, int32_t argument, bool flag)
{
    AddSampler(1, name, state, cString(), argument, flag);
}

void c3DMaterialDescObj::AddSampler3D(const cString& name, cObject* state, int32_t argument, bool flag)
{
    AddSampler(2, name, state, cString(), argument, flag);
}

void c3DMaterialDescObj::AddSamplerCUBE(const cString& name, cObject* state, int32_t argument, bool flag)
{
    AddSampler(3, name, state, cString(), argument, flag);
}

void c3DMaterialDescObj::AddSamplerAndDefaultTexture1D(const cString& name, cObject* state, const cString& texture,
                                                       int32_t argument, bool flag)
{
    // The same as AddSampler1D except that a default texture name is stored instead of an empty
    // one.
    AddSampler(0, name, state, texture, argument, flag);
}

void c3DMaterialDescObj::AddSamplerAndDefaultTexture2D(const cString& name, cObject* state, const cString& texture,
                                                       int32_t argument, bool flag)
{
    AddSampler(1, name, state, texture, argument, flag);
}

void c3DMaterialDescObj::AddSamplerAndDefaultTexture3D(const cString& name, cObject* state, const cString& texture,
                                                       int32_t argument, bool flag)
{
    AddSampler(2, name, state, texture, argument, flag);
}

void c3DMaterialDescObj::AddSamplerAndDefaultTextureCUBE(const cString& name, cObject* state, const cString& texture,
                                                         int32_t argument, bool flag)
{
    AddSampler(3, name, state, texture, argument, flag);
}

void c3DMaterialDescObj::AddParameter(const cString& name, uint32_t kind, const float* values, int32_t count)
{
    c3DMaterialParamDesc parameter;
    parameter.name = name;
    parameter.kind = kind;
    parameter.comment = kNoComment;
    // The caller must not pass more values than parameter.values can hold; count is not checked
    // here, and a count of zero or less copies nothing.
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(&parameter.values[i], &values[i], sizeof(float));
    // Parameters have no cap here, and a repeated name is appended again rather than replacing the
    // earlier entry.
    desc.parameters.PushBack(parameter);
}

void c3DMaterialDescObj::AddConstantFloat1(const cString& name, float x)
{
    const float values[] = {x};
    // For the float constants, the kind equals the number of values: 1 here, up to 4 for
    // AddConstantFloat4.
    AddParameter(name, 1, values, 1);
}

void c3DMaterialDescObj::AddConstantFloat2(const cString& name, float x, float y)
{
    const float values[] = {x, y};
    AddParameter(name, 2, values, 2);
}

void c3DMaterialDescObj::AddConstantFloat3(const cString& name, float x, float y, float z)
{
    const float values[] = {x, y, z};
    AddParameter(name, 3, values, 3);
}

void c3DMaterialDescObj::AddConstantFloat4(const cString& name, float x, float y, float z, float w)
{
    const float values[] = {x, y, z, w};
    AddParameter(name, 4, values, 4);
}

void c3DMaterialDescObj::AddVariation(const cString& name, bool on)
{
    c3DMaterialParamDesc parameter;
    parameter.name = name;
    // Kind 5 marks a variation, whose single value is the integer 1 or 0 rather than float bytes.
    parameter.kind = 5;
    parameter.comment = kNoComment;
    parameter.values[0] = on ? 1 : 0;
    desc.parameters.PushBack(parameter);
}

void c3DMaterialDescObj::AddManualVariation(const cString& name)
{
    // Kind 6 carries no values; passing null is fine because the copy loop runs zero times.
    AddParameter(name, 6, nullptr, 0);
}
