/*
 * Implements the shared fuzz helpers. FuzzClassesReady keeps a single FinalizeHierarchy result in
 * a function-local static. LoadAndRelease runs cObjectLoader on a stream and passes each root it
 * gets to ReleaseGraph. ReleaseGraph gathers the graph reachable from a root and drops it as one
 * list. TakePart cuts a length-prefixed slice off the caller's pointer and size in place.
 */
#include "fuzz/support/fuzz_support.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/serialization/held_objects.h"
#include "engine/core/serialization/object_loader.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// Every object reachable from `root` through stored object-valued properties, with `root`
// first. Embedded members are searched but not listed: they go with their owners.
void Reachable(cObject* root, cWPtrList& found)
{
    // Root is seeded into seen, so a cycle that leads back to it does not add it to the list a
    // second time.
    std::unordered_set<cObject*> seen{root};
    std::vector<cObject*> work{root};
    found.PushBack(cWPtr(root));
    while (!work.empty()) {
        cObject* object = work.back();
        work.pop_back();
        ForEachHeld(object, [&](const cProperty&, cObject* held) {
            if (seen.insert(held).second) {
                found.PushBack(cWPtr(held));
                work.push_back(held);
            }
        });
    }
}

}  // namespace

bool FuzzClassesReady()
{
    static const bool ready = cClassRegistry::Global().FinalizeHierarchy();
    return ready;
}

void ReleaseGraph(cObject* root)
{
    // The extra reference keeps root alive while DropObjects breaks up the graph; the matching
    // Release comes last.
    root->AddRef();
    cWPtrList graph;
    Reachable(root, graph);
    cObjectLoader::DropObjects(graph);
    root->Release();
}

void LoadAndRelease(cStream& stream, const cClassRecord* targetClass)
{
    cObject* target = nullptr;
    if (targetClass != nullptr) {
        target = cClassRecord::CreateInstance(targetClass, 0);
        // This reference keeps the target alive through the load; ReleaseGraph and then Release
        // give it up afterwards.
        target->AddRef();
    }
    {
        cObjectLoader loader;
        cObject* root = loader.LoadFromStream(0, stream, target);
        // A root that is the target itself is skipped here because it is released below, which
        // keeps it from being released twice.
        if (root != nullptr && root != target) {
            ReleaseGraph(root);
        }
    }
    if (target != nullptr) {
        ReleaseGraph(target);
        target->Release();
    }
}

std::vector<uint8_t> TakePart(const uint8_t*& data, size_t& size)
{
    if (size < 2) {
        size = 0;
        return {};
    }
    // For example, input 05 00 AA BB CC gives min(5, 3) = 3, so the part is AA BB CC and size
    // drops to 0.
    const size_t length = std::min<size_t>(data[0] | size_t(data[1]) << 8, size - 2);
    std::vector<uint8_t> part(data + 2, data + 2 + length);
    data += 2 + length;
    size -= 2 + length;
    return part;
}
