/*
 * Builds one material pass from its description and keeps it registered with the platform while it
 * lives. Programs are made only for the programs the description names. The three state blocks
 * come from the platform's find-or-create calls, so passes with equal descriptions share one
 * block. Up to kMaxLayers bucket names are copied in order. IsDrawable gates drawing on both
 * programs having a current variation. PrecompileVariations walks every variation mask a material
 * can switch on, selecting each mask in the fragment program and then the vertex program.
 */
#include "engine/render/materials/ri_material_pass.h"

#include "engine/core/object/counted_slot.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/programs/program_registry.h"
#include "engine/render/programs/ri_shader.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIMaterialPass);

namespace {

// Variation switches beyond this many would ask for more variations than masks can name.
constexpr int32_t kMaxSwitches = 31;

}  // namespace

cRIMaterialPass::cRIMaterialPass(cRIPlatformWDX9& platform, const c3DMaterialPassDesc& desc)
    : m_priority(desc.bucketPriority), m_skipFromCache(desc.skipFromCache), m_spuCulling(desc.spuCulling)
{
    if (!desc.vertexProgram.name.IsEmpty())
        m_vertexProgram = CreateVertexProgram(platform, desc.vertexProgram.name, desc.vertexProgram.function);
    if (!desc.fragmentProgram.name.IsEmpty())
        m_fragmentProgram = CreateFragmentProgram(platform, desc.fragmentProgram.name, desc.fragmentProgram.function);
    m_blend = platform.FindOrCreateBlendStateBlock(desc.blend);
    m_depthStencil = platform.FindOrCreateDepthStencilStateBlock(desc.depthStencil);
    m_rasterizer = platform.FindOrCreateRasterizerStateBlock(desc.rasterizer);
    // A negative count gives no layers, and a count above kMaxLayers is cut down to it. For
    // example, a count of 99 keeps only desc.buckets[0] to [15]. Duplicate names are kept as they
    // are.
    const int32_t buckets = std::clamp(desc.bucketCount, 0, kMaxLayers);
    for (int32_t i = 0; i < buckets; ++i)
        m_layers.PushBack(desc.buckets[i]);
    // Enlisting comes last, so the registry only ever lists a pass whose programs, blocks and
    // layers are set.
    EnlistWithPlatform<cRIMaterialPass>(this, &cRIDeviceObjectRegistry::materialPasses, true);
}

cRIMaterialPass::~cRIMaterialPass()
{
    // The pass is taken off the registry before its counted members are released, so the registry
    // never lists a pass that is half torn down.
    EnlistWithPlatform<cRIMaterialPass>(this, &cRIDeviceObjectRegistry::materialPasses, false);
    ReleaseCounted(m_vertexProgram);
    ReleaseCounted(m_fragmentProgram);
    ReleaseCounted(m_blend);
    ReleaseCounted(m_depthStencil);
    ReleaseCounted(m_rasterizer);
}

bool cRIMaterialPass::IsDrawable() const
{
    // The checks run in order: the null tests on each program must pass before CurrentVariation is
    // called on it.
    return m_vertexProgram != nullptr && m_fragmentProgram != nullptr && m_vertexProgram->CurrentVariation() != nullptr &&
           m_fragmentProgram->CurrentVariation() != nullptr;
}

void cRIMaterialPass::PrecompileVariations(const cRIMaterial& material)
{
    int32_t switches = 0;
    // Each variation or manual-variation constant adds one switch bit. Other constant kinds do not
    // count.
    for (const cRIMaterialConstant& constant : material.Constants()) {
        if (constant.kind == kMaterialConstantVariation || constant.kind == kMaterialConstantManualVariation)
            ++switches;
    }
    // A material that takes no variations is precompiled with mask 0 only, whatever constants it
    // has.
    if (!material.TakesVariations())
        switches = 0;
    // For example, two switches give 1u << 2 = 4 masks (0 to 3), and no switches give one mask, 0.
    // The min keeps the shift within a 32-bit value.
    const uint32_t masks = 1u << std::min(switches, kMaxSwitches);
    for (uint32_t mask = 0; mask < masks; ++mask) {
        // A missing program is skipped, so a pass with only one program still gets every mask
        // selected in that program.
        if (m_fragmentProgram != nullptr)
            m_fragmentProgram->SelectVariation(&material, mask);
        if (m_vertexProgram != nullptr)
            m_vertexProgram->SelectVariation(&material, mask);
    }
}
