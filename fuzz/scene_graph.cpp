// 3D graphs as levels store them: object files holding a track, road, ambient-sound or length
// graph with its nodes, links and components. A loaded graph is initialised (and so listed in
// the main target, and a road builds its node "Road" with the 3D engine), gives every node's
// debug text and, for a road, its strip; then it is released and the engine's changed nodes are
// sent, so that the road's node goes with it. The first byte chooses how the rest is opened (the stream envelope is not read):
//   bit 0  no class table (StreamCompactObjects)
//   bit 1  the XML form (bit 0 then ignored)

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/graph/graph.h"
#include "engine/scene/graph/graph_road.h"
#include "engine/scene/graph/road_strip.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

void Exercise(c3DGraph& graph)
{
    graph.Init();
    cString text;
    for (int32_t i = 0; i < graph.Nodes.Count(); ++i) {
        if (c3DGraphNode* node = graph.Nodes[i]) {
            graph.GetNodeDebugText(*node, text);
        }
    }
    if (graph.IsA(c3DGraphRoad::Class())) {
        const auto& road = static_cast<const c3DGraphRoad&>(graph);
        cRoadStrip strip;
        BuildRoadStrip(road, strip);
        RoadTextureBase(road.GetMaterial());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0) {
        return 0;
    }
    // Holds the list that initialised graphs register in.
    static cMainTarget s_mainTarget;
    // Makes the roads' nodes; kept for the whole run.
    static c3DEngine* s_engine = new c3DEngine();
    uint32_t mode = StreamRead | StreamNoHeader;
    if ((data[0] & 0x02) == 0) {
        mode |= StreamBinaryObjects;
        if (data[0] & 0x01) {
            mode |= StreamCompactObjects;
        }
    }
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(mode)) {
        return 0;
    }
    cObjectLoader loader;
    cObject* root = loader.LoadFromStream(0, stream, nullptr);
    if (root == nullptr) {
        return 0;
    }
    if (!loader.HasError() && root->IsA(c3DGraph::Class())) {
        Exercise(*static_cast<c3DGraph*>(root));
    }
    ReleaseGraph(root);
    s_engine->FlushDirtyNodes();
    return 0;
}
