// Shader variation selection against a plain hash-map lookup of the same masks, and a state-block
// apply that changes one state against sending all of the block's states unfiltered.

#include "bench/bench_device.h"
#include "bench/bench_ratio.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/programs/ri_shader.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>

namespace {

// Both sides look up masks 0 to 63.
constexpr uint32_t kMasks = 64;

void BM_CachedVariationSelect(benchmark::State& state)
{
    cRIVertexProgram program(cString("common/render/shaders/bench.hlsl"), cString("vpmain"), nullptr);
    // The map holds exactly the pointers SelectVariation returns, so both sides should yield the
    // same values for each mask.
    std::unordered_map<uint32_t, cRIShaderVariation*> baselineMap;
    for (uint32_t mask = 0; mask < kMasks; ++mask)
        baselineMap[mask] = program.SelectVariation(nullptr, mask);
    // Pointer values are summed as unsigned numbers, so overflow wraps. The sums agree only when
    // both sides ran equally often and returned the same pointers.
    uintptr_t engineSum = 0;
    uintptr_t baselineSum = 0;
    uint32_t engineCount = 0;
    uint32_t baselineCount = 0;
    MeasureRatio(
        state,
        [&] {
            for (uint32_t mask = 0; mask < kMasks; ++mask) {
                engineSum += reinterpret_cast<uintptr_t>(program.SelectVariation(nullptr, mask));
                ++engineCount;
            }
            // Keeps the lookups from being removed, since their results are otherwise unused.
            benchmark::DoNotOptimize(engineSum);
        },
        [&] {
            for (uint32_t mask = 0; mask < kMasks; ++mask) {
                baselineSum += reinterpret_cast<uintptr_t>(baselineMap.find(mask)->second);
                ++baselineCount;
            }
            benchmark::DoNotOptimize(baselineSum);
        },
        [&] { return engineSum == baselineSum && engineCount == baselineCount; });
}
BENCHMARK(BM_CachedVariationSelect);

void BM_StateBlockApply(benchmark::State& state)
{
    cRIPlatformWDX9 platform;
    if (!CreateBenchDevice(state, platform))
        return;
    // Two blocks that differ only in cull mode (the default against 0); alternating them means
    // each apply changes one state from the last.
    c3DRasterizerStateDesc back;
    c3DRasterizerStateDesc none;
    none.cullMode = 0;
    cRIRasterizerStateBlockWDX9* blocks[2] = {platform.FindOrCreateRasterizerStateBlock(back),
                                              platform.FindOrCreateRasterizerStateBlock(none)};
    IDirect3DDevice9* device = platform.Device();
    uint32_t turn = 0;
    DWORD engineCull = 0;
    DWORD baselineCull = 0;
    MeasureRatio(
        state,
        [&] {
            const cRIRasterizerStateBlockWDX9* block = blocks[turn & 1];
            block->Apply(platform);
            engineCull = block->Values().cullMode;
        },
        [&] {
            // The baseline sends all seven states every time, with both depth biases at 0,
            // whatever was set before.
            const cRIRasterizerStateValues& values = blocks[turn & 1]->Values();
            device->SetRenderState(D3DRS_FILLMODE, values.fillMode);
            device->SetRenderState(D3DRS_CULLMODE, values.cullMode);
            device->SetRenderState(D3DRS_DEPTHBIAS, 0);
            device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
            device->SetRenderState(D3DRS_SCISSORTESTENABLE, values.scissorEnable);
            device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, values.multisampleEnable);
            device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, values.antialiasedLineEnable);
            baselineCull = values.cullMode;
        },
        [&] {
            // The turn advances only in the check, so both sides use the same block between checks
            // and the other block after. Clearing the journal keeps it from growing.
            ++turn;
            d3d9_host::ClearJournal();
            return engineCull == baselineCull;
        });
    // Releases the two blocks obtained from FindOrCreateRasterizerStateBlock.
    blocks[0]->Release();
    blocks[1]->Release();
}
BENCHMARK(BM_StateBlockApply);

}  // namespace
