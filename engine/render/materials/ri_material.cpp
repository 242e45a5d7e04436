/*
 * Builds render materials from descriptions and keeps their sampler table. Each sampler holds one
 * reference to its state block and one to its texture, taken in the four-argument AddSampler and
 * released in ClearSamplers. The platform-based AddSampler finds or makes the block, falls back to
 * the kind's error texture, and releases its own use of the block once the sampler holds it.
 * SetSamplers replaces the whole table, and the description constructor fills samplers, constants
 * and passes in that order before registering the material.
 */
#include "engine/render/materials/ri_material.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/desc/material_desc.h"
#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/queue/private_text.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIMaterial);

const char* ErrorTextureName(uint32_t kind)
{
    switch (kind) {
    case 1: return "ErrorTexture2D";
    case 2: return "ErrorTexture3D";
    case 3: return "ErrorTextureCube";
    default: return nullptr;
    }
}

cRIMaterial::cRIMaterial(const cString& name)
{
    SetName(name);
}

cRIMaterial::cRIMaterial(cRIPlatformWDX9& platform, const c3DMaterialDesc& desc)
    : m_surveyBucket(desc.conditionalSurveyBucket), m_renderingBucket(desc.conditionalRenderingBucket)
{
    SetName(desc.name);
    // Clamping keeps a negative count at zero samplers and a count above kMaxSamplers from reading
    // past the description's array.
    const int32_t samplers = std::clamp(desc.samplerCount, 0, c3DMaterialDesc::kMaxSamplers);
    for (int32_t i = 0; i < samplers; ++i) {
        const c3DMaterialSamplerDesc& sampler = desc.samplers[i];
        AddSampler(platform, {sampler.dimension, sampler.name, &sampler.state, nullptr, uint32_t(sampler.argument)});
        // Back() is the sampler just appended; any non-zero flag is stored as 1.
        m_samplers.Back().flag = sampler.flag ? 1 : 0;
    }
    for (const c3DMaterialParamDesc& parameter : desc.parameters) {
        cRIMaterialConstant constant;
        constant.name = parameter.name;
        constant.kind = parameter.kind;
        constant.comment = parameter.comment;
        // All four raw values are copied, whatever the constant's kind.
        std::copy(parameter.values, parameter.values + 4, constant.values);
        m_constants.PushBack(constant);
    }
    const int32_t passes = std::clamp(desc.passCount, 0, c3DMaterialDesc::kMaxPasses);
    for (int32_t i = 0; i < passes; ++i) {
        SetCurrentPoolIndex(5);
        // A failed allocation skips that pass, so Passes() can hold fewer than passCount entries.
        cRIMaterialPass* pass = new (5) cRIMaterialPass(platform, desc.passes[i]);
        if (pass == nullptr)
            continue;
        pass->AddRef();
        m_passes.PushBack(pass);
    }
    // Registration comes last, once samplers, constants and passes are in place.
    platform.Registry().RegisterMaterial(GetName(), this);
}

cRIMaterial::~cRIMaterial()
{
    for (cRIMaterialPass* pass : m_passes)
        pass->Release();
    // Passes are released first, then each sampler's block and texture.
    ClearSamplers();
}

void cRIMaterial::ClearSamplers()
{
    for (const cRIMaterialSampler& sampler : m_samplers) {
        if (sampler.block != nullptr)
            sampler.block->Release();
        if (sampler.texture != nullptr)
            sampler.texture->Release();
    }
    m_samplers.Clear();
}

void cRIMaterial::SetSamplers(cRIPlatformWDX9& platform, int32_t count, const cRIMaterialSamplerSource* samplers)
{
    ClearSamplers();
    for (int32_t i = 0; i < count; ++i)
        AddSampler(platform, samplers[i]);
}

void cRIMaterial::AddSampler(cRIPlatformWDX9& platform, const cRIMaterialSamplerSource& source)
{
    cRISamplerStateBlockWDX9* block =
        source.state != nullptr ? platform.FindOrCreateSamplerStateBlock(*source.state) : nullptr;
    cRITexture* texture = source.texture;
    if (texture == nullptr) {
        const char* error = ErrorTextureName(source.kind);
        // Kind 4 and any other kind outside 1 to 3 have no error texture, so the sampler is stored
        // with a null texture.
        texture = error != nullptr ? platform.FindNamedTexture(error) : nullptr;
    }
    AddSampler(source.kind, PrivateCopy(source.name), block, texture);
    // The sampler took its own reference inside AddSampler, so this release ends only the use made
    // here.
    if (block != nullptr)
        block->Release();
    m_samplers.Back().value = source.value;
}

void cRIMaterial::AddSampler(uint32_t kind, const cString& name, cRISamplerStateBlockWDX9* block, cRITexture* texture)
{
    cRIMaterialSampler sampler;
    sampler.kind = kind;
    sampler.name = name;
    sampler.block = block;
    sampler.texture = texture;
    if (block != nullptr)
        block->AddRef();
    if (texture != nullptr)
        texture->AddRef();
    m_samplers.PushBack(sampler);
}

int32_t cRIMaterial::FindSampler(const cString& name) const
{
    for (int32_t i = 0; i < m_samplers.Count(); ++i) {
        if (m_samplers[i].name == name)
            return i;
    }
    return -1;
}

bool cRIMaterial::TakesVariations() const
{
    // Find gives a negative index when the text is absent, so "terrain_rock" returns false and
    // "rock" true.
    return GetName().Find("terrain") < 0;
}
