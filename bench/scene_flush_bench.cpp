// Sending the world matrices of a moved node tree: FlushDirtyNodes after the root of a
// 10,000-node tree moves (every node listed once, each world matrix recomputed from its parent's
// and queued once) against queueing the same 10,000 world-matrix commands directly from
// matrices computed beforehand. After every iteration the queue is drained and the last render
// node's world matrix must be the same from both sides.

#include "bench/bench_ratio.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/commands/node_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/scene/ri_node.h"
#include "engine/scene/node/changed_node_list.h"
#include "engine/scene/node/three_d_node.h"

#include <vector>

namespace {

constexpr int kBranches = 99;
constexpr int kLeavesPerBranch = 100;   // 1 + 99 + 9,900 = 10,000 nodes

mat4x3 At(float x, float y)
{
    mat4x3 m = kMat4x3Identity;
    m.m[0][3] = x;
    m.m[1][3] = y;
    return m;
}

c3DNode* NewNode(c3DNode* parent, const mat4x3& local)
{
    auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
    node->AddRef();
    node->SetLocalMatrix(local);
    if (parent != nullptr)
        node->SetParent(parent);
    node->Init();
    return node;
}

void BM_SceneFlush(benchmark::State& state)
{
    cClassRegistry::Global().FinalizeHierarchy();
    auto* queue = new (5) cRC3DToRI();
    c3DChangedNodeList list;
    c3DChangedNodeList::SetCurrent(&list);
    std::vector<c3DNode*> nodes;
    nodes.push_back(NewNode(nullptr, kMat4x3Identity));
    for (int b = 0; b < kBranches; ++b) {
        c3DNode* branch = NewNode(nodes[0], At(static_cast<float>(b), 0));
        nodes.push_back(branch);
        for (int l = 0; l < kLeavesPerBranch; ++l)
            nodes.push_back(NewNode(branch, At(0, static_cast<float>(l))));
    }
    list.Flush();
    queue->EnqueueEndOfBatch();
    queue->Drain();

    std::vector<cRIHandleCell*> cells;
    std::vector<mat4x3> start;
    for (c3DNode* node : nodes) {
        cells.push_back(node->RenderCell());
        start.push_back(node->GetWorldMatrix());
    }
    // The matrices the next engine flush sends: the start moved by the root's next offset.
    float offset = 1.0f;
    std::vector<mat4x3> next = start;
    const auto prepare = [&] {
        for (size_t i = 0; i < next.size(); ++i) {
            next[i] = start[i];
            next[i].m[0][3] += offset;
        }
    };
    prepare();
    MeasureRatio(
        state,
        [&] {
            nodes[0]->SetLocalMatrix(At(offset, 0));
            list.Flush();
        },
        [&] {
            for (size_t i = 0; i < cells.size(); ++i)
                EnqueueSetNodeWorldMatrix(*queue, cells[i], next[i]);
        },
        [&] {
            queue->EnqueueEndOfBatch();
            queue->Drain();
            const bool same = Mat4x3Equal(nodes.back()->GetWorldMatrix(), next.back()) &&
                              Mat4x3Equal(TwinOf<cRINode>(cells.back())->WorldMatrix(), next.back());
            offset += 1.0f;
            prepare();
            return same;
        });
    state.counters["nodes"] = static_cast<double>(nodes.size());
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        (*it)->Release();
    list.Flush();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    c3DChangedNodeList::SetCurrent(nullptr);
    delete queue;
}

BENCHMARK(BM_SceneFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
