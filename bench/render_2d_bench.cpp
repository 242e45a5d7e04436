// A text-heavy 2D page: 1,000 glyph quads appended one at a time to the 2D renderer with one
// pen, then flushed (merged into a single batch and written into the renderer's vertex and index
// buffers; no render command queue runs, so nothing is sent), beside writing the same vertices
// through the same transform into a plain array (bench_ratio.h). The ratio is the cost of the
// draw items, batching and the buffer writes over the bare vertex copy.

#include "bench/bench_ratio.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/storage/storage_type_server.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/r2d/r2d_render.h"

#include <vector>

namespace {

constexpr int32_t kGlyphs = 1000;

std::vector<cR2DVertex> GlyphQuads()
{
    std::vector<cR2DVertex> quads(4 * kGlyphs);
    for (int32_t i = 0; i < 4 * kGlyphs; ++i) {
        quads[i].x = float((i / 4) % 80 * 12 + (i & 1) * 10);
        quads[i].y = float((i / 4) / 80 * 16 + (i >> 1 & 1) * 14);
        quads[i].u0 = float(i & 1) / 16;
        quads[i].v0 = float(i >> 1 & 1) / 16;
        quads[i].color3 = 0xff000000u;
    }
    return quads;
}

void BM_GlyphPage(benchmark::State& state)
{
    cClassRegistry::Global().FinalizeHierarchy();
    auto* types = new cB3DStorageTypeServer();
    auto* engine = new c3DEngine();
    auto* renderer = new cR2DRender();
    renderer->AddRef();
    renderer->Init();
    renderer->PositionTransform = {1, 0, 40, 0, 1, 30};
    const std::vector<cR2DVertex> quads = GlyphQuads();
    std::vector<cR2DVertex> plain;
    plain.reserve(quads.size());
    MeasureRatio(
        state,
        [&] {
            for (int32_t glyph = 0; glyph < kGlyphs; ++glyph)
                renderer->DrawQuads(&quads[4 * glyph], 1);
            renderer->Flush();
        },
        [&] {
            plain.clear();
            const cR2DTransform& t = renderer->PositionTransform;
            for (const cR2DVertex& vertex : quads) {
                cR2DVertex out = vertex;
                out.x = t.a * vertex.x + t.b * vertex.y + t.tx;
                out.y = t.c * vertex.x + t.d * vertex.y + t.ty;
                plain.push_back(out);
            }
            benchmark::DoNotOptimize(plain.data());
        },
        [&] {
            return renderer->Geometry().Vertices() != nullptr && renderer->Batches().Count() == 1 &&
                   renderer->Batches()[0].vertexCount == int32_t(plain.size()) &&
                   renderer->Batches()[0].primitiveCount == 2 * kGlyphs;
        });
    renderer->Release();
    delete engine;
    delete types;
}

}  // namespace

BENCHMARK(BM_GlyphPage);
