/*
 * Tests the pairing of material and presets file names, the sync rules for named and default
 * presets, the variation mask under each split-screen layout, loading a presets file, and the
 * order of value edits against draws on the visualization thread. A test draw command reads each
 * bound render preset's values on the visualization thread. It counts draws in g_draws and sums
 * first components in g_seen. Helpers build parameter descriptions and values with only the first
 * component set. The fixture puts the layout back to 0 after each test, so a layout one test
 * changes does not reach the next.
 */
#include "engine/scene/presets/material_preset.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/presets/material_resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Atomic because the visualization thread increments it while the test thread reads it, and the
// test reads it only after the queue is flushed.
std::atomic<int> g_draws{0};
float g_seen = 0.0f;   // written by the visualization thread only

// All a queued draw carries: the render preset it reads.
struct alignas(16) cDrawRecord {
    cRIMaterialPreset* preset;
};

// A draw's read of the bound preset: every value's first component.
void ExecDraw(cDrawRecord& record)
{
    // Reads the render preset's value records, which rebuilds refill, and not the game-side
    // values, so the draw sees only what a rebuild has written.
    for (const cRIPresetValue* value : record.preset->Values()) {
        float first;
        std::memcpy(&first, &value->values[0], sizeof first);
        g_seen += first;
    }
    g_draws.fetch_add(1, std::memory_order_relaxed);
}

// Binds the record type to ExecDraw under the name "TestDraw", so Enqueue can queue draws that run
// ExecDraw.
constexpr auto kDraw = MakeRICommand<cDrawRecord, ExecDraw>("TestDraw");

// Only the first component of values[0] is set, by copying the float's bytes in; the other
// components keep their defaults.
c3DMaterialParamDesc Parameter(const char* name, uint32_t kind, float first, const char* comment)
{
    c3DMaterialParamDesc parameter;
    parameter.name = name;
    parameter.kind = kind;
    std::memcpy(&parameter.values[0], &first, sizeof first);
    parameter.comment = comment;
    return parameter;
}

// The value has no owner yet; the caller hands it to AddValue, which takes ownership.
cMaterialPresetValue* Value(const char* name, uint32_t kind, float first = 0.0f)
{
    auto* value = new cMaterialPresetValue();
    value->SetName(name);
    value->SetType(static_cast<int32_t>(kind));
    value->SetValue({first, 0, 0, 0});
    return value;
}

std::vector<std::string> Names(const cMaterialPreset& preset)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < preset.ValueCount(); ++i)
        names.emplace_back(preset.ValueAt(i)->GetName().CStr());
    return names;
}

class MaterialPresets : public testing::Test {
protected:
    // Runs once before any test in the suite; the class records must be finalized before presets
    // and their render presets can be made.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    // The variation mask test changes the global layout, so it is reset here to keep later tests
    // on layout 0.
    void TearDown() override { SetSplitScreenLayout(0); }

    cArray<c3DMaterialParamDesc> parameters;
};

}  // namespace

TEST(MaterialPresetPairing, AMaterialPairsWithThePresetsFileOfItsName)
{
    struct Case {
        const char* material;
        const char* presets;
    };
    // "Car.MAT" is lower-cased before its ".mat" is stripped; "shaders\\x" has no ".mat", so
    // ".psts" is appended and the backslash turned; "matte" ends in "atte", not ".mat"; ".mat"
    // alone becomes empty and then ".psts".
    const Case cases[] = {
        {"Car.MAT", "car.psts"},
        {"shaders\\x", "shaders/x.psts"},
        {"a\\b.mat", "a/b.psts"},
        {"matte", "matte.psts"},
        {".mat", ".psts"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PresetFileNameOf(c.material).CStr(), c.presets) << c.material;
}

// Blue holds b and a, and the parameters are a, b, c, so only c is added: type 3, first component
// 3. Comments follow position, not name, so value 0 ("b") takes "comment a".
TEST_F(MaterialPresets, ANamedPresetKeepsItsValuesGainsMissingOnesAndTakesCommentsByPosition)
{
    parameters.PushBack(Parameter("a", 1, 1.0f, "comment a"));
    parameters.PushBack(Parameter("b", 2, 2.0f, "comment b"));
    parameters.PushBack(Parameter("c", 3, 3.0f, "comment c"));
    cMaterialPreset blue;
    blue.SetName("Blue");
    blue.AddValue(Value("b", 2, 9.0f));
    blue.AddValue(Value("a", 1, 8.0f));
    blue.SyncWithParameters(parameters);

    EXPECT_EQ(Names(blue), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(blue.ValueAt(0)->Value().x, 9.0f) << "existing values keep their components";
    EXPECT_STREQ(blue.ValueAt(0)->Comment().CStr(), "comment a") << "value 0 takes the comment of parameter 0";
    EXPECT_STREQ(blue.ValueAt(2)->Comment().CStr(), "comment c");
    EXPECT_EQ(blue.ValueAt(2)->Value().x, 3.0f);
    EXPECT_EQ(blue.ValueAt(2)->Type(), 3);
    EXPECT_EQ(blue.ValueAt(2)->Owner(), &blue);
}

// The preset keeps its constructed name and is treated as the default: "stale" is dropped, and "b"
// is made afresh with first component 1 in place of the 0 it held.
TEST_F(MaterialPresets, TheDefaultPresetIsRebuiltInParameterOrder)
{
    parameters.PushBack(Parameter("a", 1, 1.0f, ""));
    parameters.PushBack(Parameter("b", 5, 1.0f, ""));
    cMaterialPreset preset;
    preset.AddValue(Value("b", 5, 0.0f));
    preset.AddValue(Value("stale", 1));
    preset.SyncWithParameters(parameters);
    EXPECT_EQ(Names(preset), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(preset.ValueAt(1)->Value().x, 1.0f) << "values are made afresh from the parameters";
}

// The one default preset's render preset holds one value per parameter. A preset added later and
// passed to OnPresetAdded(-1) copies that preset's values but keeps an empty name.
TEST_F(MaterialPresets, AnEmptyContainerGetsExactlyTheDefaultPreset)
{
    parameters.PushBack(Parameter("a", 1, 1.0f, ""));
    cMaterialPresetContainer container;
    container.SyncWithParameters(parameters);
    ASSERT_EQ(container.PresetCount(), 1);
    EXPECT_STREQ(container.PresetAt(0)->GetName().CStr(), "DefaultPreset");
    EXPECT_EQ(container.FindPreset("DefaultPreset"), container.PresetAt(0));
    ASSERT_NE(container.PresetAt(0)->RenderPreset(), nullptr) << "syncing builds the render presets";
    EXPECT_EQ(container.PresetAt(0)->RenderPreset()->Values().Count(), 1);

    container.AddPreset(new cMaterialPreset());
    container.OnPresetAdded(-1);
    EXPECT_TRUE(container.PresetAt(1)->GetName().IsEmpty()) << "an added preset copies the default, unnamed";
    EXPECT_EQ(Names(*container.PresetAt(1)), std::vector<std::string>{"a"});
}

// Each of two threads constructs 200 presets at once. A reference count of 0 on the default name
// shows the threads share no counted string whose count they would race on.
TEST_F(MaterialPresets, PresetsAreMadeOnTwoThreadsAtOnceWithoutSharingACountedName)
{
    auto makePresets = [] {
        for (int i = 0; i < 200; ++i) {
            cMaterialPreset preset;
            EXPECT_EQ(preset.GetName().RefCount(), 0) << "the default name views a constant text";
        }
    };
    std::thread other(makePresets);
    makePresets();
    other.join();
}

// Values: 0 "_SPLITSCREEN2", 1 Fog switched on, 2 "_SPLITSCREEN4", 3 a constant. Fog always sets
// bit 1 (2). Layouts 1 and 2 add bit 0 (3), layout 3 matches no value (2), and layout 4 adds bit 2
// (6). The constant still counts among the 4 render values.
TEST_F(MaterialPresets, TheVariationMaskFollowsSwitchesAndTheSplitScreenLayout)
{
    cMaterialPreset preset;
    preset.AddValue(Value("_SPLITSCREEN2", kParameterSplitScreen));
    preset.AddValue(Value("Fog", kParameterVariation, 1.0f));
    preset.AddValue(Value("_SPLITSCREEN4", kParameterSplitScreen));
    preset.AddValue(Value("Tint", 4, 1.0f));
    struct Case {
        int32_t layout;
        uint32_t mask;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{2, 3}, Case{3, 2}, Case{4, 6}}) {
        SetSplitScreenLayout(c.layout);
        preset.BuildRenderPreset();
        EXPECT_EQ(preset.RenderPreset()->VariationMask(), c.mask) << "layout " << c.layout;
    }
    EXPECT_EQ(preset.RenderPreset()->Values().Count(), 4);
}

TEST_F(MaterialPresets, EditingAValueWhileTheVisualizationThreadDrawsWithThePresetIsOrdered)
{
    cThreadSystem* system = new cThreadSystem();
    system->Init();
    // The queue is made in pool 5 and is not single-threaded, so each SetValue queues its rebuild
    // with a snapshot and does not run it at once.
    auto* queue = new (5) cRC3DToRI();
    ASSERT_FALSE(queue->IsSingleThreaded());
    auto* container = new cMaterialPresetContainer();
    // Held by the test so the Release below destroys it while the queue still runs.
    container->AddRef();
    parameters.PushBack(Parameter("Tint", 4, 1.0f, ""));
    parameters.PushBack(Parameter("Fog", 5, 1.0f, ""));
    container->SyncWithParameters(parameters);
    cMaterialPreset* preset = container->PresetAt(0);

    // Each draw is queued before the edit that follows it. The edit's rebuild is queued after that
    // draw, so the draw never reads records a later edit is refilling.
    for (int i = 0; i < 2000; ++i) {
        queue->Enqueue(kDraw, cDrawRecord{preset->RenderPreset()});
        preset->ValueAt(0)->SetValue({static_cast<float>(i), 0, 0, 0});
    }
    container->SyncWithParameters(parameters);
    queue->Enqueue(kDraw, cDrawRecord{preset->RenderPreset()});
    queue->Flush();
    // 2000 draws from the loop and one after the last sync.
    EXPECT_EQ(g_draws.load(), 2001);
    // The destructor queues the release of the render preset and its records, so the queue is
    // flushed again before it is destroyed.
    container->Release();
    queue->Flush();
    queue->EnqueueEndOfBatch();
    queue->Destroy();
    system->Destroy();
}

TEST_F(MaterialPresets, APresetsFileLoadsItsContainerAndBuildsTheRenderPresets)
{
    cMaterialPresetContainer saved;
    auto* blue = new cMaterialPreset();
    blue->SetName("Blue");
    blue->AddValue(Value("Fog", kParameterVariation, 1.0f));
    saved.AddPreset(blue);
    cMemoryStream out;
    ASSERT_TRUE(out.Open(StreamWrite | StreamNoHeader | StreamBinaryObjects));
    cObjectSaver saver;
    ASSERT_TRUE(saver.SaveBinary(&saved, out));
    out.Close();
    const cByteArray& bytes = out.GetBytes();

    auto* resource = new cMaterialPresetResource();
    resource->AddRef();
    // The cut stream is tried first and the full one second on the same resource. A load that
    // fails at half the bytes must still let the full load succeed.
    for (size_t cut : {size_t{bytes.GetLength()} / 2, size_t{bytes.GetLength()}}) {
        cFixMemoryStream in(bytes.GetData(), cut);
        ASSERT_TRUE(in.Open(StreamRead | StreamNoHeader | StreamBinaryObjects));
        EXPECT_EQ(resource->Load(in), cut == bytes.GetLength()) << cut << " bytes";
    }
    cRIMaterialPreset* render = resource->FindPreset("Blue");
    ASSERT_NE(render, nullptr);
    // Fog is value 0 and switched on, so the mask is bit 0.
    EXPECT_EQ(render->VariationMask(), 1u);
    EXPECT_EQ(resource->FindPreset("Red"), nullptr);
    resource->Release();
}
