/*
 * Builds the game-side material from a description that its owner keeps alive. SetupProperties
 * allocates the render handle cell once, then Build copies each sampler and resolves its default
 * texture, queues the twin's creation and name when a render queue is current, and registers the
 * material with the engine. The destructor releases the twin and drops the textures that Build
 * obtained.
 */
#include "engine/scene/material/object/three_d_material.h"

#include "engine/render/commands/material_commands.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/texture/three_d_texture.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DMaterial);

c3DMaterial::c3DMaterial(const c3DMaterialDesc& desc) : m_desc(&desc) {}

c3DMaterial::~c3DMaterial()
{
    // With a current queue and a cell, the twin is released by a queued command; otherwise the
    // cell is released directly.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueReleaseTwin(*queue, m_cell);
    else
        ReleaseTwinAndFreeCell(m_cell);
    // Each non-null texture came from DefaultTexture, through AddRef or CreateTexture, and is
    // released once here.
    for (c3DMaterialSampler& sampler : m_samplers) {
        if (sampler.texture != nullptr)
            sampler.texture->Release();
    }
}

void c3DMaterial::SetupProperties(int flag)
{
    c3DNamedResource::SetupProperties(flag);
    // A second call finds the cell already set and only refreshes the base properties, so Build
    // runs once.
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    Build();
}

c3DTexture* c3DMaterial::DefaultTexture(const c3DMaterialSamplerDesc& sampler)
{
    c3DEngine* engine = c3DEngine::Current();
    if (sampler.defaultTexture.IsEmpty() || engine == nullptr)
        return nullptr;
    if (c3DTexture* texture = engine->GetTexture(sampler.defaultTexture)) {
        texture->AddRef();
        return texture;
    }
    c3DTextureDesc desc;
    desc.name = sampler.defaultTexture;
    // Dimension 0 to 3 maps to texture type 1 to 4, so a cube sampler (dimension 3) asks for type
    // 4; the unset dimension 4 or any higher value gives 0.
    desc.type = sampler.dimension <= 3 ? int32_t(sampler.dimension) + 1 : 0;
    desc.flags = kPlaceholderTextureFlags;
    desc.format = kPlaceholderTextureFormat;
    desc.width = 0;
    desc.height = 0;
    return engine->CreateTexture(desc);
}

void c3DMaterial::Build()
{
    const c3DMaterialDesc& desc = *m_desc;
    c3DNamedResource::SetName(desc.name);
    // Clamped to the range 0 to kMaxSamplers, so a negative or oversized count cannot index past
    // desc.samplers.
    const int32_t count = std::clamp(desc.samplerCount, 0, c3DMaterialDesc::kMaxSamplers);
    m_samplers.SetCount(count);
    for (int32_t i = 0; i < count; ++i) {
        const c3DMaterialSamplerDesc& from = desc.samplers[i];
        c3DMaterialSampler& to = m_samplers[i];
        to.dimension = from.dimension;
        to.name = from.name;
        to.state = from.state;
        to.argument = from.argument;
        to.flag = from.flag;
        to.texture = DefaultTexture(from);
    }
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr) {
        EnqueueCreateMaterial(*queue, m_cell, desc);
        EnqueueSetMaterialName(*queue, m_cell, desc.name);
    }
    if (c3DEngine* engine = c3DEngine::Current())
        engine->InsertMaterial(this);
}
