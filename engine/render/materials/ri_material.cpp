#include "engine/render/materials/ri_material.h"

#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/state_blocks.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIMaterial);

cRIMaterial::cRIMaterial(const cString& name)
{
    SetName(name);
}

cRIMaterial::~cRIMaterial()
{
    for (const cRIMaterialSampler& sampler : m_samplers) {
        if (sampler.block != nullptr)
            sampler.block->Release();
        if (sampler.texture != nullptr)
            sampler.texture->Release();
    }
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
    return GetName().Find("terrain") < 0;
}
