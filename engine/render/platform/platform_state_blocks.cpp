/*
 * Finds or creates the device state blocks for blend, depth-stencil, rasterizer and sampler
 * descriptions. Each public method passes its registry list and translation function to one shared
 * template, which compares translated values against the listed blocks so that equal descriptions
 * share one block.
 */
#include "engine/core/memory/memory_pools.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/state_blocks.h"

namespace {

// The first listed block with these values, else a new initialised one; a reference for the
// caller either way. Under the platform lock.
template <typename Block, typename Desc, typename Translate>
Block* FindOrCreate(CRITICAL_SECTION* lock, cRIObjectList<Block>& list, const Desc& desc, Translate translate)
{
    // Translation runs outside the lock; only the list search is guarded.
    const auto values = translate(desc);
    EnterCriticalSection(lock);
    Block* block = nullptr;
    for (int32_t i = 0; i < list.Count() && block == nullptr; ++i) {
        if (list[i]->Values() == values)
            block = list[i];
    }
    LeaveCriticalSection(lock);
    // Construction and Init run after the lock is released, and the new block is built from the
    // original description, not from the translated values.
    if (block == nullptr) {
        SetCurrentPoolIndex(5);
        block = new (5) Block(desc);
        if (block == nullptr)
            return nullptr;
        block->Init();
    }
    block->AddRef();
    return block;
}

}  // namespace

cRIBlendStateBlockWDX9* cRIPlatformWDX9::FindOrCreateBlendStateBlock(const c3DBlendStateDesc& desc)
{
    return FindOrCreate(&m_lock, m_registry.blendBlocks, desc, TranslateBlendState);
}

cRIDepthStencilStateBlockWDX9* cRIPlatformWDX9::FindOrCreateDepthStencilStateBlock(const c3DDepthStencilStateDesc& desc)
{
    return FindOrCreate(&m_lock, m_registry.depthStencilBlocks, desc, TranslateDepthStencilState);
}

cRIRasterizerStateBlockWDX9* cRIPlatformWDX9::FindOrCreateRasterizerStateBlock(const c3DRasterizerStateDesc& desc)
{
    return FindOrCreate(&m_lock, m_registry.rasterizerBlocks, desc, TranslateRasterizerState);
}

cRISamplerStateBlockWDX9* cRIPlatformWDX9::FindOrCreateSamplerStateBlock(const c3DSamplerStateDesc& desc)
{
    return FindOrCreate(&m_lock, m_registry.samplerBlocks, desc, TranslateSamplerState);
}
