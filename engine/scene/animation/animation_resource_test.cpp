/*
 * Tests round trips through the object saver and the resource loader in the full binary form and
 * the compact one without a class table. Further tests cover replacement on reload, refusal of
 * damaged or out-of-range payloads, and an evaluation loop that must allocate nothing. MakeSet
 * builds a two-node set, Saved serialises it, and Load reads the bytes back through a fixed memory
 * stream.
 */
#include "engine/scene/animation/animation_resource.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/scene/animation/anim_control.h"
#include "engine/scene/animation/anim_test_support.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include <vector>

// Allocations of the calling thread, counted through AddressSanitizer's allocation hooks: under
// it the memory pools are malloc blocks too, so every engine allocation is seen.
#if defined(__SANITIZE_ADDRESS__)
#define ANIMATION_COUNTS_ALLOCATIONS 1

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                          void (*onFree)(const volatile void*));

namespace {

thread_local uint64_t tAllocations = 0;

// Counts allocations on the calling thread only, so work on other threads does not disturb the
// check. Frees are not needed for the count.
void CountAllocation(const volatile void*, std::size_t) { ++tAllocations; }
void IgnoreFree(const volatile void*) {}

}  // namespace
#endif

namespace {

// Every save and load here uses headerless binary objects. A test adds StreamCompactObjects to
// pick the form without a class table.
constexpr uint32_t kBinaryForm = StreamNoHeader | StreamBinaryObjects;

class AnimationResource : public testing::Test {
protected:
    // The class hierarchy is finalised once for the suite, before any object is created, saved or
    // loaded.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // A set of two nodes: body (a keyed translation track) and body/wheel (rotation and colour).
    static cAnimSet* MakeSet(uint32_t wheelTrackId)
    {
        auto* set = new cAnimSet();
        cAnimWords moves;
        moves.Floats({1, 0, 0}).Floats({2, 0, 0}).Floats({3, 0, 0});
        set->Nodes.PushBack(MakeAnimNode("body", {MakeTrack(0, kAnimTranslation, 0, moves, "move")}));
        cAnimWords spins;
        // Six quantisation floats, base -1 and step 0.01 on each axis, then two keys of two words
        // each: the packed rotation and visibility word followed by the packed colour.
        spins.Floats({-1.0f, 0.01f, -1.0f, 0.01f, -1.0f, 0.01f}).Packed(100, 100, 150, 1).Packed(255, 128, 0, 255);
        spins.Packed(100, 100, 100, 1).Packed(0, 0, 0, 0);
        set->Nodes.PushBack(MakeAnimNode("body/wheel", {MakeTrack(wheelTrackId, kAnimRotation | kAnimVisibility | kAnimColor | kAnimAlpha, 0, spins, "spin")}));
        return set;
    }

    static std::vector<uint8_t> Saved(cObject* root, uint32_t form)
    {
        // MakeSet returns the set with a count of 0, so a reference is held across the save.
        root->AddRef();
        cMemoryStream out;
        EXPECT_TRUE(out.Open(StreamWrite | kBinaryForm | form));
        cObjectSaver saver;
        // The compact form uses the saver without a class table, matching the flag the stream is
        // opened with.
        EXPECT_TRUE((form & StreamCompactObjects) != 0 ? saver.SaveBinaryWithoutClassTable(root, out) : saver.SaveBinary(root, out));
        out.Close();
        root->Release();
        const cByteArray& bytes = out.GetBytes();
        return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
    }

    static bool Load(cAnimationResource& resource, const std::vector<uint8_t>& bytes, uint32_t form)
    {
        // Reads straight from the vector's bytes, opened with the same form flags used to save
        // them.
        cFixMemoryStream in(bytes.data(), bytes.size());
        EXPECT_TRUE(in.Open(StreamRead | kBinaryForm | form));
        return resource.Load(in);
    }
};

}  // namespace

TEST_F(AnimationResource, LoadsASavedSetAndInitialisesItsTracks)
{
    for (uint32_t form : {0u, uint32_t(StreamCompactObjects)}) {
        cAnimationResource resource;
        ASSERT_TRUE(Load(resource, Saved(MakeSet(3), form), form)) << form;
        auto* set = static_cast<cAnimSet*>(resource.GetContent());
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->Nodes.Count(), 2);
        EXPECT_EQ(set->Nodes[1]->GetName(), cString("body/wheel"));
        const cAnimTrack* spin = set->Nodes[1]->Tracks[0];
        EXPECT_EQ(spin->TrackID, 3u);
        // Spin has 2 words per key and 6 constants: (10 - 6) / 2 = 2 keys. Move has 9 translation
        // words / 3 = 3 keys.
        EXPECT_EQ(spin->KeyWords(), 2);
        EXPECT_EQ(spin->ConstantWords(), 6);
        EXPECT_EQ(spin->KeyCount(), 2);
        EXPECT_EQ(set->Nodes[0]->Tracks[0]->KeyCount(), 3);

        resource.Unload();
        EXPECT_EQ(resource.GetContent(), nullptr);
    }
}

TEST_F(AnimationResource, ReloadingReplacesTheSet)
{
    cAnimationResource resource;
    ASSERT_TRUE(Load(resource, Saved(MakeSet(1), 0), 0));
    // The second load must destroy the first set; TrackID 2 shows the new set took its place.
    ASSERT_TRUE(Load(resource, Saved(MakeSet(2), 0), 0));
    auto* set = static_cast<cAnimSet*>(resource.GetContent());
    EXPECT_EQ(set->Nodes[1]->Tracks[0]->TrackID, 2u);
}

TEST_F(AnimationResource, DamagedOrRefusedPayloadsLeaveNoContent)
{
    // Every case first loads this valid payload, so the failing load must also discard content
    // that is already held.
    const std::vector<uint8_t> whole = Saved(MakeSet(1), 0);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {Saved(MakeSet(0xffffffffu), 0), "a TrackID at the top of the range"},
        {Saved(MakeSet(kAnimTrackIdLimit), 0), "the first TrackID refused"},
        {std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), "cut in half"},
        {{}, "empty"},
    };
    // Refused ids, a truncated stream and an empty stream must each fail and leave no content.
    for (const Case& c : cases) {
        cAnimationResource resource;
        ASSERT_TRUE(Load(resource, whole, 0));
        EXPECT_FALSE(Load(resource, c.bytes, 0)) << c.why;
        EXPECT_EQ(resource.GetContent(), nullptr) << c.why;
    }
}

TEST_F(AnimationResource, EvaluationAllocatesNothing)
{
#if defined(ANIMATION_COUNTS_ALLOCATIONS)
    // Static so the hooks are installed once per process; the test expects a nonzero return.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(hooked);
    cAnimationResource resource;
    ASSERT_TRUE(Load(resource, Saved(MakeSet(1), 0), 0));
    auto* root = new c3DNode();
    root->AddRef();
    root->SetName(cString("body"));
    auto* wheel = new c3DNode();
    wheel->SetName(cString("wheel"));
    wheel->AddStorageProperty(k3DStorageModelColor, false);
    root->AddChild(wheel);
    cAnimControl control;
    // The set's node paths "body" and "body/wheel" name the root and its child, so both nodes
    // bind.
    ASSERT_TRUE(control.Bind(static_cast<cAnimSet*>(resource.GetContent()), root));
    ASSERT_EQ(control.Bindings.Count(), 2);

    // Read after loading and binding, so only the evaluation loop is counted.
    const uint64_t before = tAllocations;
    for (int32_t frame = 0; frame < 100; ++frame) {
        // Track ids 0 and 1 index the control's track table. Frames up to 99 run well past the
        // last keys, so clamped sampling is counted too.
        control.Tracks[0].frame = frame;
        control.Tracks[1].frame = frame;
        for (const cAnimBinding& binding : control.Bindings) {
            control.EvaluateNode(binding);
        }
    }
    EXPECT_EQ(tAllocations - before, 0u);
    root->Release();
#else
    GTEST_SKIP() << "allocations are counted through AddressSanitizer's allocation hooks";
#endif
}
