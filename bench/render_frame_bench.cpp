// A frame of 1,000 sub-meshes queued as render commands and drained: each node's sub-mesh into
// the "Opaque" layer, the layer sorted and drawn through the device state cache, the layers
// cleared; against the same number of empty commands through the same queue.

#include "bench/bench_device.h"
#include "bench/bench_ratio.h"
#include "engine/render/commands/layer_commands.h"
#include "engine/render/desc/material_desc.h"
#include "engine/render/layers/layer_system.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/programs/shader_manager.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_node.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/render/shaders/shader_resource.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "tests/support/shader_bytecode_writer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One node is queued per sub-mesh, so a full frame should make exactly this many draws; the check
// compares the device journal's draw count with it.
constexpr int kSubMeshes = 1000;
// This path, with the function names "vpmain" and "fpmain", is given both to the two programs and
// to the material's pass description.
constexpr const char* kShader = "common/render/shaders/bench.hlsl";

// The record holds only a pointer to the run counter, and each executed empty command adds one to
// it.
struct alignas(16) cEmptyRecord {
    int* counter;
};

void ExecEmpty(cEmptyRecord& record)
{
    ++*record.counter;
}

constexpr auto kEmpty = MakeRICommand<cEmptyRecord, ExecEmpty>("Bench::ExecEmpty");

// The program is returned with one reference taken, which the benchmark releases after measuring.
template <typename Program>
Program* MakeProgram(cShaderResource* resource, const char* function)
{
    auto* program = new Program(cString(kShader), cString(function), resource);
    program->AddRef();
    return program;
}

// Builds bytecode of the given kind that declares the single constant "WorldMatrices", and stores
// it in the resource as the variation named by `key`.
void AddCode(cShaderResource* resource, const char* key, eShaderKind kind)
{
    std::vector<uint8_t> code;
    const cShaderConstantSpec world{"WorldMatrices", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1, 68, 3};
    WriteShaderByteCode(kind, {world}, &code);
    resource->MutableVariations().Add(cString(key), code.data(), uint32_t(code.size()));
}

void BM_LayeredFrameAgainstEmptyCommands(benchmark::State& state)
{
    cRIPlatformWDX9 platform;
    // Without a device the benchmark returns without measuring.
    if (!CreateBenchDevice(state, platform))
        return;
    {
        // These live in the inner block, so they are destroyed after the releases at its end and
        // before the platform goes out of scope.
        cRIShaderConstServer constants;
        cRIShaderManagerDX9 shaders;
        auto* resource = new cShaderResource();
        resource->AddRef();
        AddCode(resource, "bench_vpmain.bin", eShaderKind::Vertex);
        AddCode(resource, "bench_fpmain.bin", eShaderKind::Pixel);
        auto* vertex = MakeProgram<cRIVertexProgram>(resource, "vpmain");
        auto* fragment = MakeProgram<cRIFragmentProgram>(resource, "fpmain");
        // One pass that uses both programs and one bucket, "Opaque", the same name as the layer
        // enabled below.
        c3DMaterialDesc desc;
        desc.name = "bench.mat";
        desc.passCount = 1;
        desc.passes[0].vertexProgram = {cString(kShader), cString("vpmain"), 0};
        desc.passes[0].fragmentProgram = {cString(kShader), cString("fpmain"), 0};
        desc.passes[0].bucketCount = 1;
        desc.passes[0].buckets[0] = "Opaque";
        auto* material = new cRIMaterial(platform, desc);
        material->AddRef();

        const cRIVertexElement elements[] = {{0, 3, 1}};
        cRIVertexFormat* format = platform.FindOrCreateVertexFormat(elements, 1);
        cRIVertexDeclaration* declaration = platform.FindOrCreateVertexDeclaration(&format, 1);
        cRIVertexBufferDesc vertexDesc;
        vertexDesc.count = 4;
        vertexDesc.format = format;
        // All sub-meshes share this one vertex buffer and this one index buffer.
        cRIVertexBuffer* vertices = platform.CreateVertexBuffer(vertexDesc);
        cRIIndexBufferDesc indexDesc;
        indexDesc.count = 6;
        cRIIndexBuffer* indices = platform.CreateIndexBuffer(indexDesc);

        auto* layers = new cRILayerSystem();
        layers->AddRef();
        layers->EnableLayer(cString("Opaque"));
        cRICameraDesc cameraDesc;
        auto* camera = new cRICamera(cameraDesc);
        camera->AddRef();
        // The queued commands take handle cells rather than objects, so the camera and every node
        // are stored in a cell, and each cell is freed after measuring.
        cRIHandleCell* cameraCell = AllocateHandleCell();
        StoreTwin(cameraCell, camera);

        std::vector<cRIHandleCell*> nodeCells;
        const uint32_t frequency = 1;
        for (int i = 0; i < kSubMeshes; ++i) {
            auto* mesh = new cRISubMesh();
            mesh->AddRef();
            declaration->AddRef();
            mesh->SetBuffers(&vertices, 1, &frequency, 1, declaration, nullptr, 0);
            mesh->SetIndexBuffer(indices, -1, nullptr);
            mesh->SetDrawRange({4, 0, 4, 0, 2, 1.0f});
            mesh->SetMaterial(material);
            auto* node = new cRINode();
            mat4x3 world = kMat4x3Identity;
            // Varies the nodes' world matrices, cycling through 0 to 96; for example, node 100
            // gets 3.
            world.m[2][3] = float(i % 97);
            node->SetWorldMatrix(world);
            node->SetSubMeshes(&mesh, 1);
            // The benchmark's own reference is dropped once the node holds the sub-mesh.
            mesh->Release();
            nodeCells.push_back(AllocateHandleCell());
            StoreTwin(nodeCells.back(), node);
        }

        cRC3DToRI queue;
        int emptyRuns = 0;
        size_t draws = 0;
        MeasureRatio(
            state,
            [&] {
                // A frame: one add per node, one render of the layers with the camera, then a
                // clear so the next frame's adds start from empty layers. The end of the batch is
                // then queued, and the queue is drained on this thread.
                for (cRIHandleCell* cell : nodeCells)
                    EnqueueAddNodeToLayer(queue, cell, 0);
                EnqueueRenderLayers(queue, 1, cameraCell);
                EnqueueClearAllLayers(queue);
                queue.EnqueueEndOfBatch();
                queue.Drain();
                // The count is read right after the drain. The check clears the journal, so the
                // count does not build up across the frames it checks.
                draws = d3d9_host::DrawCount();
            },
            [&] {
                // Matches the frame side's command count before its end of batch: 1,000 adds, one
                // render and one clear.
                for (int i = 0; i < kSubMeshes + 2; ++i)
                    queue.Enqueue(kEmpty, &emptyRuns);
                queue.EnqueueEndOfBatch();
                queue.Drain();
            },
            [&] {
                // Both sides must have run in full. The counter is reset so the next check counts
                // afresh.
                const bool same = draws == size_t(kSubMeshes) && emptyRuns == kSubMeshes + 2;
                emptyRuns = 0;
                d3d9_host::ClearJournal();
                return same;
            });

        // The cells are freed before the objects and buffers they refer to are released, and the
        // shader resource is released last.
        for (cRIHandleCell* cell : nodeCells)
            ReleaseTwinAndFreeCell(cell);
        ReleaseTwinAndFreeCell(cameraCell);
        camera->Release();
        layers->Release();
        vertices->Release();
        indices->Release();
        platform.ReleaseVertexDeclaration(declaration);
        format->Release();
        material->Release();
        vertex->Release();
        fragment->Release();
        resource->Release();
    }
}
BENCHMARK(BM_LayeredFrameAgainstEmptyCommands)->Unit(benchmark::kMicrosecond);

}  // namespace
