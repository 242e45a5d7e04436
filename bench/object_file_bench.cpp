// Save and load throughput of the binary object file: a root holding a few thousand small
// objects (a float, an integer and a vector each) in an owned array. The peer is a plain
// fixed-layout copy of the same values through the stream primitives, the floor any object
// file format pays.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Stored object whose three declared properties (a float, an integer and a float3) are the values
// each saved item carries.
class cBenchItem : public cObject {
    BRISOLT_CLASS(cBenchItem, cObject);

public:
    // Registers each property by name against its member pointer. The saver and loader reach the
    // fields only through these declarations.
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyFloat>("Weight", &cBenchItem::weight);
        declare.Add<cPropertyInt>("Count", &cBenchItem::count);
        declare.Add<cPropertyFloat3>("Position", &cBenchItem::position);
    }

    float weight = 0.0f;
    int32_t count = 0;
    float3 position{};
};

class cBenchGraph : public cObject {
    BRISOLT_CLASS(cBenchGraph, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        // Declared as an owned pointer array, so saving the graph descends into every item it
        // holds instead of writing only the root.
        declare.Add<cPropertyMPtrArray>("Items", &cBenchGraph::items);
    }

    cMPtrArray<cBenchItem> items;
};

BRISOLT_REGISTER_CLASS(cBenchItem);
BRISOLT_REGISTER_CLASS(cBenchGraph);

cBenchGraph* MakeGraph(int32_t count)
{
    // The class hierarchy is finalized before the first instance is created, and it is done again
    // on every call.
    cClassRegistry::Global().FinalizeHierarchy();
    auto* graph = static_cast<cBenchGraph*>(cClassRecord::CreateInstance(cBenchGraph::Class(), 0));
    // Gives the caller one reference to hold. Each benchmark drops it with Release when it no
    // longer needs the graph.
    graph->AddRef();
    // Items are inserted through the reflected "Items" property rather than pushed straight into
    // the array, with position -1 for each one.
    const cProperty* items = cBenchGraph::Class()->Properties().FindProperty("Items");
    for (int32_t i = 0; i < count; ++i) {
        auto* item = static_cast<cBenchItem*>(cClassRecord::CreateInstance(cBenchItem::Class(), 0));
        item->weight = static_cast<float>(i);
        item->count = i;
        // The z coordinate and the other two fields follow the index. Item 7, for example, is
        // weight 7.0, count 7 and position {1, 2, 7}.
        item->position = {1.0f, 2.0f, static_cast<float>(i)};
        items->InsertObjectAt(graph, -1, item);
    }
    return graph;
}

bool Save(const cObject* root, cMemoryStream& stream)
{
    stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects);
    cObjectSaver saver;
    // SaveBinary reports failure as false. The callers turn that into a skipped benchmark rather
    // than timing a partial file.
    const bool saved = saver.SaveBinary(root, stream);
    stream.Close();
    return saved;
}

void BM_ObjectFileSave(benchmark::State& state)
{
    cBenchGraph* graph = MakeGraph(static_cast<int32_t>(state.range(0)));
    cMemoryStream stream;
    for (auto _ : state) {
        if (!Save(graph, stream)) {
            state.SkipWithError("the object kinds do not write through the saver");
            break;
        }
    }
    // Throughput counts the length of the last written stream once per iteration. For example,
    // 1000 iterations of a 100 KB file count as 100 MB.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.GetBytes().GetLength()));
    graph->Release();
}

void BM_ObjectFileLoad(benchmark::State& state)
{
    cBenchGraph* graph = MakeGraph(static_cast<int32_t>(state.range(0)));
    cMemoryStream stream;
    // The stream is saved once, before the loop. The source graph is released straight after,
    // because each load builds a graph of its own.
    const bool saved = Save(graph, stream);
    graph->Release();
    for (auto _ : state) {
        stream.Open(StreamRead | StreamNoHeader | StreamBinaryObjects);
        cObjectLoader loader;
        // A failed save leaves nothing worth reading, so the loader is not called and the run is
        // skipped.
        cObject* root = saved ? loader.LoadFromStream(0, stream, nullptr) : nullptr;
        if (root == nullptr) {
            state.SkipWithError("the file does not load");
            break;
        }
        // Takes one reference and drops it again, so the loaded graph is let go inside the timed
        // loop and its teardown is part of the cost.
        root->AddRef();
        root->Release();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.GetBytes().GetLength()));
}

// The same values as fixed records through the stream primitives.
void BM_PlainRecordsSave(benchmark::State& state)
{
    cBenchGraph* graph = MakeGraph(static_cast<int32_t>(state.range(0)));
    cMemoryStream stream;
    // Copies the float's bits into an integer with memcpy, which avoids reading the float through
    // a uint32_t pointer.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    for (auto _ : state) {
        stream.Open(StreamWrite | StreamNoHeader);
        // A count, then five 32-bit words per item. With 4000 items that is 4 + 4000 × 20 = 80,004
        // bytes of values.
        stream.WriteU32(static_cast<uint32_t>(graph->items.Count()));
        for (int32_t i = 0; i < graph->items.Count(); ++i) {
            const cBenchItem* item = graph->items[i];
            stream.WriteU32(bits(item->weight));
            stream.WriteU32(static_cast<uint32_t>(item->count));
            stream.WriteU32(bits(item->position.x));
            stream.WriteU32(bits(item->position.y));
            stream.WriteU32(bits(item->position.z));
        }
        stream.Close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.GetBytes().GetLength()));
    graph->Release();
}

}  // namespace

// The argument is the item count, read back through state.range(0).
BENCHMARK(BM_ObjectFileSave)->Arg(4000);
BENCHMARK(BM_ObjectFileLoad)->Arg(4000);
BENCHMARK(BM_PlainRecordsSave)->Arg(4000);
