// Loading a level-like object file: a scene of parts, each with a name, floats, an integer, a
// position, an array of points, an array of tags and two nested detail objects (a tag, a scale,
// an array of offsets), so three objects per part. The same graph is loaded from its binary form
// (written by the saver) and from its XML form (written here, in the loader's XML layout);
// each reports MB/s of file. Every load is checked against the built graph.
//
// At one size (2000 parts, 6001 objects) each form reports MB/s. At two sizes side by side
// (bench_ratio.h), 40,000 objects loaded once against 4,000 loaded ten times: "ratio" is the
// per-object cost at ten times the size over the small one's (1.0: loading is linear).
// "listed_KB": the free blocks the loading thread keeps for the next load.

#include "bench/bench_ratio.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/memory/pool_heap.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr int32_t kParts = 2000;
// 4,000 and 40,000 objects: the root and three per part.
constexpr int32_t kSmallParts = 1333;
constexpr int32_t kLargeParts = 13333;
constexpr int kSmallLoadsPerLarge = 10;

class cLoadBenchDetail : public cObject {
    BRISOLT_CLASS(cLoadBenchDetail, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyString>("Tag", &cLoadBenchDetail::tag);
        declare.Add<cPropertyFloat>("Scale", &cLoadBenchDetail::scale);
        declare.Add<cPropertyS32Array>("Offsets", &cLoadBenchDetail::offsets);
    }

    cString tag;
    float scale = 0.0f;
    cArray<int32_t> offsets;
};

class cLoadBenchPart : public cObject {
    BRISOLT_CLASS(cLoadBenchPart, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyString>("Name", &cLoadBenchPart::name);
        declare.Add<cPropertyFloat>("Weight", &cLoadBenchPart::weight);
        declare.Add<cPropertyFloat>("Grip", &cLoadBenchPart::grip);
        declare.Add<cPropertyInt>("Count", &cLoadBenchPart::count);
        declare.Add<cPropertyFloat3>("Position", &cLoadBenchPart::position);
        declare.Add<cPropertyFloat3Array>("Points", &cLoadBenchPart::points);
        declare.Add<cPropertyStringArray>("Tags", &cLoadBenchPart::tags);
        declare.Add<cPropertyMPtrArray>("Details", &cLoadBenchPart::details);
    }

    cString name;
    float weight = 0.0f;
    float grip = 0.0f;
    int32_t count = 0;
    float3 position{};
    cArray<float3> points;
    cArray<cString> tags;
    cMPtrArray<cLoadBenchDetail> details;
};

class cLoadBenchScene : public cObject {
    BRISOLT_CLASS(cLoadBenchScene, cObject);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyMPtrArray>("Parts", &cLoadBenchScene::parts);
    }

    cMPtrArray<cLoadBenchPart> parts;
};

BRISOLT_REGISTER_CLASS(cLoadBenchDetail);
BRISOLT_REGISTER_CLASS(cLoadBenchPart);
BRISOLT_REGISTER_CLASS(cLoadBenchScene);

template <typename T>
T* Make()
{
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

cString Text(const char* prefix, int32_t i)
{
    cString text;
    text.Format("%s_%04d", prefix, i);
    return text;
}

cLoadBenchDetail* MakeDetail(int32_t i, int32_t which)
{
    auto* detail = Make<cLoadBenchDetail>();
    detail->tag = Text(which ? "socket" : "anchor", i);
    detail->scale = 0.5f + static_cast<float>(which);
    for (int32_t k = 0; k < 4; ++k) {
        detail->offsets.PushBack(i * 4 + k - 100);
    }
    return detail;
}

cLoadBenchScene* MakeScene(int32_t partCount)
{
    cClassRegistry::Global().FinalizeHierarchy();
    auto* scene = Make<cLoadBenchScene>();
    scene->AddRef();
    const cProperty* parts = cLoadBenchScene::Class()->Properties().FindProperty("Parts");
    const cProperty* details = cLoadBenchPart::Class()->Properties().FindProperty("Details");
    for (int32_t i = 0; i < partCount; ++i) {
        auto* part = Make<cLoadBenchPart>();
        part->name = Text("track_segment", i);
        part->weight = static_cast<float>(i) * 0.25f;
        part->grip = 1.0f - static_cast<float>(i % 8) * 0.125f;
        part->count = i;
        part->position = {static_cast<float>(i), 2.5f, -static_cast<float>(i) * 0.5f};
        for (int32_t k = 0; k < 6; ++k) {
            part->points.PushBack(float3{static_cast<float>(k), static_cast<float>(i % 16), 0.75f * k});
        }
        part->tags.PushBack(Text("surface", i % 5));
        part->tags.PushBack(Text("zone", i / 100));
        for (int32_t which = 0; which < 2; ++which) {
            details->InsertObjectAt(part, -1, MakeDetail(i, which));
        }
        parts->InsertObjectAt(scene, -1, part);
    }
    return scene;
}

// A sum over every value of the graph, so that loads can be compared with the built graph.
uint64_t Checksum(const cObject* root)
{
    if (root == nullptr || !root->IsA(cLoadBenchScene::Class())) {
        return 0;
    }
    const auto* scene = static_cast<const cLoadBenchScene*>(root);
    uint64_t sum = static_cast<uint64_t>(scene->parts.Count());
    auto add = [&sum](double value) { sum = sum * 31 + static_cast<uint64_t>(static_cast<int64_t>(value * 1024)); };
    for (int32_t i = 0; i < scene->parts.Count(); ++i) {
        const cLoadBenchPart* part = scene->parts[i];
        add(part->name.Hash());
        add(part->weight);
        add(part->grip);
        add(part->count);
        add(part->position.x + part->position.y * 3 + part->position.z * 7);
        for (const float3& point : part->points) {
            add(point.x + point.y * 3 + point.z * 7);
        }
        for (const cString& tag : part->tags) {
            add(tag.Hash());
        }
        for (int32_t d = 0; d < part->details.Count(); ++d) {
            const cLoadBenchDetail* detail = part->details[d];
            add(detail->tag.Hash());
            add(detail->scale);
            for (int32_t offset : detail->offsets) {
                add(offset);
            }
        }
    }
    return sum;
}

// ---- The XML form ----

std::string Utf8(const cStringW& text)
{
    cString utf8;
    text.ToUTF8(utf8);
    return std::string(utf8.Text(), static_cast<std::size_t>(utf8.Length()));
}

// The stored properties of an object as elements; owned arrays hold their objects' records.
void AppendObject(std::string& xml, const cObject* object)
{
    const cClassRecord* cls = object->GetClass();
    xml += std::string("<") + cls->Name() + ">";
    for (const cProperty* property : cls->Properties().Stored()) {
        const std::string name = property->Name().CStr();
        if (property->IsA(cPropertyMPtrArray::Class())) {
            const int32_t count = property->GetCount(object);
            xml += "<" + name + " v=\"" + std::to_string(count) + "\">";
            for (int32_t i = 0; i < count; ++i) {
                AppendObject(xml, property->GetObject(object, i));
            }
            xml += "</" + name + ">";
        } else if ((property->Flags() & kPropertyElements)) {
            const int32_t count = property->GetCount(object);
            xml += "<" + name + " v=\"" + std::to_string(count) + "\">";
            for (int32_t i = 0; i < count; ++i) {
                xml += "<e v=\"" + Utf8(property->ToString(object, i)) + "\"/>";
            }
            xml += "</" + name + ">";
        } else {
            xml += "<" + name + " v=\"" + Utf8(property->ToString(object, -1)) + "\"/>";
        }
    }
    xml += std::string("</") + cls->Name() + ">\n";
}

std::string XmlFile(const cObject* root)
{
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<file><desc><properties><String v="1"/><Float v="2"/><Int v="3"/><Float3 v="4"/><Float3Array v="5"/>
<StringArray v="6"/><MPtrArray v="7"/><S32Array v="8"/></properties><classes>
<cLoadBenchDetail v="10"><Tag v="1"/><Scale v="2"/><Offsets v="8"/></cLoadBenchDetail>
<cLoadBenchPart v="11"><Name v="1"/><Weight v="2"/><Grip v="2"/><Count v="3"/><Position v="4"/>
<Points v="5"/><Tags v="6"/><Details v="7"/></cLoadBenchPart>
<cLoadBenchScene v="12"><Parts v="7"/></cLoadBenchScene></classes></desc>
)";
    AppendObject(xml, root);
    return xml + "</file>\n";
}

// One form of a scene: its bytes, the stream mode they are read with, and the checksum of the
// graph they were made from. No bytes when the graph does not save.
struct cSceneFile {
    std::string bytes;
    uint32_t mode = 0;
    uint64_t expected = 0;
};

cSceneFile BinaryFile(int32_t parts)
{
    cLoadBenchScene* scene = MakeScene(parts);
    cSceneFile file{{}, StreamBinaryObjects, Checksum(scene)};
    cMemoryStream stream;
    stream.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects);
    cObjectSaver saver;
    const bool saved = saver.SaveBinary(scene, stream);
    stream.Close();
    scene->Release();
    if (saved) {
        const cByteArray& bytes = stream.GetBytes();
        file.bytes.assign(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
    }
    return file;
}

cSceneFile XmlSceneFile(int32_t parts)
{
    cLoadBenchScene* scene = MakeScene(parts);
    cSceneFile file{XmlFile(scene), 0, Checksum(scene)};
    scene->Release();
    return file;
}

// Loads the file once and lets the graph go; false when it is not the graph it was made from.
bool LoadOnce(const cSceneFile& file)
{
    cFixMemoryStream stream(file.bytes.data(), file.bytes.size());
    stream.Open(StreamRead | StreamNoHeader | file.mode);
    cObjectLoader loader;
    cObject* root = loader.LoadFromStream(0, stream, nullptr);
    const uint64_t sum = Checksum(root);
    if (root != nullptr) {
        root->AddRef();
        root->Release();
    }
    return sum == file.expected;
}

void LoadEach(benchmark::State& state, const cSceneFile& file)
{
    if (file.bytes.empty()) {
        state.SkipWithError("the graph does not save");
        return;
    }
    for (auto _ : state) {
        if (!LoadOnce(file)) {
            state.SkipWithError("the file does not load the graph it was made from");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.bytes.size()));
    // Free blocks the thread keeps for the next load (the pools' free lists).
    state.counters["listed_KB"] = static_cast<double>(PoolHeapListedBytes()) / 1024;
}

// The large file once against the small one ten times: the same number of objects each side.
// "large_MB/s" and "small_MB/s" are each side's throughput.
void LoadTwoSizes(benchmark::State& state, cSceneFile (*makeFile)(int32_t))
{
    const cSceneFile small = makeFile(kSmallParts);
    const cSceneFile large = makeFile(kLargeParts);
    if (small.bytes.empty() || large.bytes.empty()) {
        state.SkipWithError("the graph does not save");
        return;
    }
    bool loaded = true;
    MeasureRatio<cThreadCpuClock>(
        state, [&] { loaded = LoadOnce(large) && loaded; },
        [&] {
            for (int i = 0; i < kSmallLoadsPerLarge; ++i) {
                loaded = LoadOnce(small) && loaded;
            }
        },
        [&] { return loaded; });
    if (state.error_occurred()) {
        return;
    }
    const double largeBytes = static_cast<double>(large.bytes.size());
    const double smallBytes = static_cast<double>(small.bytes.size()) * kSmallLoadsPerLarge;
    // Bytes per nanosecond times 1000 is MB/s.
    state.counters["large_MB/s"] = largeBytes / state.counters["engine_ns"].value * 1e3;
    state.counters["small_MB/s"] = smallBytes / state.counters["baseline_ns"].value * 1e3;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(largeBytes + smallBytes));
}

void BM_ObjectFileLoadBinary(benchmark::State& state)
{
    LoadEach(state, BinaryFile(kParts));
}
BENCHMARK(BM_ObjectFileLoadBinary)->Unit(benchmark::kMillisecond);

void BM_ObjectFileLoadXml(benchmark::State& state)
{
    LoadEach(state, XmlSceneFile(kParts));
}
BENCHMARK(BM_ObjectFileLoadXml)->Unit(benchmark::kMillisecond);

void BM_ObjectFileLoadBinaryTwoSizes(benchmark::State& state)
{
    LoadTwoSizes(state, &BinaryFile);
}
BENCHMARK(BM_ObjectFileLoadBinaryTwoSizes)->Unit(benchmark::kMillisecond);

void BM_ObjectFileLoadXmlTwoSizes(benchmark::State& state)
{
    LoadTwoSizes(state, &XmlSceneFile);
}
BENCHMARK(BM_ObjectFileLoadXmlTwoSizes)->Unit(benchmark::kMillisecond);

}  // namespace
