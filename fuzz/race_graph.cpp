// Race graphs as a level stores them: binary object files holding a cRaceGraph with its
// segments, connections and stunt cheats. A loaded graph is initialised (and so listed by
// name), asked for a segment and looked up by name, then released. The first byte chooses how
// the rest is opened (the stream envelope is not read):
//   bit 0  no class table (StreamCompactObjects)

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/world/race_graph/race_graph.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size == 0) {
        return 0;
    }
    // Holds the list that initialised graphs register in.
    static cMainTarget s_mainTarget;
    uint32_t mode = StreamRead | StreamNoHeader | StreamBinaryObjects;
    if (data[0] & 0x01) {
        mode |= StreamCompactObjects;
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
    if (!loader.HasError() && root->IsA(cRaceGraph::Class())) {
        auto* graph = static_cast<cRaceGraph*>(root);
        graph->Init();
        graph->FindSegment(cString("A"));
        s_mainTarget.FindRaceGraph(graph->GetName());
        for (int32_t i = 0; i < graph->Segments.Count(); ++i) {
            if (cRaceSegment* segment = graph->Segments[i]) {
                segment->GetGraphName();
            }
        }
    }
    ReleaseGraph(root);
    return 0;
}
