/*
 * Exercises cAnimControl on a fixture tree in which body is the parent of wheel. Each test fills
 * the fixture's set with animation nodes and tracks built by the support helpers. It then binds
 * through BindWheel or Bind, sets weights, masks and frames, runs EvaluateNode and reads back the
 * wheel's matrix, visibility state or colour storage. Each test gets a fresh fixture, and the
 * destructor gives back the references the constructor took.
 */
#include "engine/scene/animation/anim_control.h"

#include "engine/core/math/mat4x3.h"
#include "engine/scene/animation/anim_test_support.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A node tree body -> wheel, a control and a set that the test fills; all released at the end.
class AnimControl : public testing::Test {
protected:
    // IsA and the class lookups during Bind need the finalized hierarchy.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The constructor takes references on root, control and set, which the destructor releases.
    // wheel takes no reference of its own here.
    AnimControl()
    {
        root->AddRef();
        root->SetName(cString("body"));
        wheel->SetName(cString("wheel"));
        root->AddChild(wheel);
        control->AddRef();
        set->AddRef();
    }
    ~AnimControl() override
    {
        control->Release();
        set->Release();
        root->Release();
    }

    // Binds a set of one animation node for the wheel holding the tracks.
    cAnimNode* BindWheel(std::initializer_list<cAnimTrack*> tracks)
    {
        cAnimNode* node = MakeAnimNode("body/wheel", tracks);
        set->Nodes.PushBack(node);
        set->Init();
        EXPECT_TRUE(control->Bind(set, root));
        EXPECT_EQ(control->Bindings.Count(), 1);
        return node;
    }
    void Evaluate() { control->EvaluateNode(control->Bindings[0]); }
    float WheelX() const { return wheel->LocalMatrix().m[0][3]; }

    c3DNode* root = new c3DNode();
    c3DNode* wheel = new c3DNode();
    cAnimControl* control = new cAnimControl();
    cAnimSet* set = new cAnimSet();
};

quaternion AboutZ(float degrees)
{
    // A rotation about Z keeps sine and cosine of half the angle. For example, 90 degrees gives z
    // = w = sin 45°.
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

// The angle of the node's rotation about Z, in degrees.
float AngleAboutZ(const c3DNode& node)
{
    const quaternion q = Mat4x3ToQuaternion(node.LocalMatrix());
    // Doubles the half-angle recovered from z and w.
    return 2.0f * std::atan2(q.z, q.w) * 180.0f / std::numbers::pi_v<float>;
}

cAnimWords TranslationKeys(std::initializer_list<float> xs)
{
    cAnimWords data;
    for (float x : xs) {
        // Each key is the translation (x, 0, 0), one per value given.
        data.Floats({x, 0.0f, 0.0f});
    }
    return data;
}

}  // namespace

TEST_F(AnimControl, BindPairsPathsWithNodesAndSizesTheTrackTable)
{
    // Bind should pair body and body/wheel. body/door names no node, and "Body" differs only in
    // case, so neither is bound.
    set->Nodes.PushBack(MakeAnimNode("body", {MakeTrack(1, kAnimTranslation, 0, TranslationKeys({1, 2}), "move")}));
    set->Nodes.PushBack(MakeAnimNode("body/wheel", {MakeTrack(4, kAnimTranslation, 0, TranslationKeys({1, 2, 3}), "spin"),
                                                    MakeTrack(1, kAnimTranslation, 0, TranslationKeys({5, 6, 7, 8}), "move")}));
    set->Nodes.PushBack(MakeAnimNode("body/door", {MakeTrack(9, kAnimTranslation, 0, TranslationKeys({1}), "open")}));
    set->Nodes.PushBack(MakeAnimNode("Body", {}));
    set->Init();
    control->Weight = 0.25f;

    ASSERT_TRUE(control->Bind(set, root));
    EXPECT_EQ(control->Weight, 1.0f);
    ASSERT_EQ(control->Bindings.Count(), 2) << "paths naming no node, or in another case, are not bound";
    EXPECT_EQ(control->Bindings[0].node.Get(), root);
    EXPECT_EQ(control->Bindings[1].node.Get(), wheel);
    EXPECT_EQ(control->Bindings[1].channelMask, -1);
    // The largest bound TrackID is 4, giving five entries. Track 9 belongs only to the unbound
    // door.
    ASSERT_EQ(control->Tracks.Count(), 5) << "largest TrackID of bound nodes + 1";
    EXPECT_EQ(control->Tracks[1].name, cString("move"));
    // Track 1 appears with 2 keys on body and 4 keys on wheel, and the larger count is kept.
    EXPECT_EQ(control->Tracks[1].keyCount, 4) << "the larger key count";
    EXPECT_EQ(control->Tracks[4].keyCount, 3);
    EXPECT_EQ(control->Tracks[0].keyCount, 0);
    EXPECT_EQ(control->Tracks[0].weight, 1.0f);

    // A null set still resets the control and returns true.
    EXPECT_TRUE(control->Bind(nullptr, root));
    EXPECT_EQ(control->Bindings.Count(), 0) << "binding again replaces everything";
    EXPECT_EQ(control->Tracks.Count(), 0);
}

TEST_F(AnimControl, ASetWithAnUnboundedTrackIdIsRefused)
{
    // Each ID is at or above the limit, so Bind refuses the set before binding anything.
    for (uint32_t id : {0xffffffffu, 0xfffffffeu, kAnimTrackIdLimit}) {
        set->Nodes.Clear();
        set->Nodes.PushBack(MakeAnimNode("body", {MakeTrack(id, kAnimVisibility, 0, cAnimWords().Word(1))}));
        set->Init();
        EXPECT_FALSE(control->Bind(set, root)) << id;
        EXPECT_EQ(control->Bindings.Count(), 0) << id;
        EXPECT_EQ(control->Tracks.Count(), 0) << id;
    }
}

// With no tracks, the rest pose is the whole blend, at the default control weight of 1.
TEST_F(AnimControl, TheRestPosePullsTheNodeEveryEvaluation)
{
    wheel->AddStorageProperty(k3DStorageModelColor, false);
    wheel->SetStorageValue(k3DStorageModelColor, float4{0.5f, 0.5f, 0.5f, 0.5f}, false);
    mat4x3 start = kMat4x3Identity;
    start.m[1][3] = 7.0f;
    wheel->SetLocalMatrix(start);
    cAnimNode* node = BindWheel({});
    const quaternion rest = AboutZ(90.0f);
    node->Rotation = {rest.x, rest.y, rest.z, rest.w};
    node->Translate = {1.0f, 2.0f, 3.0f};

    Evaluate();
    // Starting from the identity, the wheel moves a tenth of the way towards the 90-degree rest
    // rotation, which is 9 degrees.
    EXPECT_NEAR(AngleAboutZ(*wheel), 9.0f, 1e-3f) << "a tenth of the way";
    // Translation y is replaced at once, with 7 becoming the rest value 2.
    EXPECT_EQ(wheel->LocalMatrix().m[1][3], 2.0f) << "translation at once";
    const float4 color = *wheel->StorageValue(k3DStorageModelColor);
    EXPECT_EQ(color.x, 1.0f);
    // The stored 0.5 is replaced because the colour and alpha sums equal the weight of 1.
    EXPECT_EQ(color.w, 1.0f) << "the rest colour";
    Evaluate();
    EXPECT_NEAR(AngleAboutZ(*wheel), 17.1f, 1e-3f) << "a tenth of what is left";
    EXPECT_NEAR(Length(Mat4x3Column(wheel->LocalMatrix(), 0)), 1.0f, 1e-6f) << "the rest scale";
}

TEST_F(AnimControl, OneTrackOfWeightOneLandsHalfWayFromTheRestPose)
{
    BindWheel({MakeTrack(0, kAnimTranslation | kAnimColor, 0, cAnimWords().Packed(0, 0, 0, 0).Floats({10.0f, 4.0f, -2.0f}))});
    wheel->AddStorageProperty(k3DStorageModelColor, false);
    Evaluate();
    // The rest pose and the track each have weight 1, so x = (0 + 10) / 2 = 5. Likewise y = 4 / 2
    // = 2 and z = -2 / 2 = -1.
    EXPECT_EQ(wheel->LocalMatrix().m[0][3], 5.0f);
    EXPECT_EQ(wheel->LocalMatrix().m[1][3], 2.0f);
    EXPECT_EQ(wheel->LocalMatrix().m[2][3], -1.0f);
    const float4 color = *wheel->StorageValue(k3DStorageModelColor);
    // The rest red of 1 and the sampled 0, divided by a sum of 2, give 0.5.
    EXPECT_EQ(color.x, 0.5f);
    EXPECT_EQ(color.w, 1.0f) << "alpha is not keyed: the rest alpha alone";
}

TEST_F(AnimControl, WithTheControlWeightZeroUntrackedChannelsAreLeft)
{
    mat4x3 start = kMat4x3Identity;
    start.m[0][3] = 3.0f;
    start.m[0][0] = 2.0f;
    wheel->SetLocalMatrix(start);
    BindWheel({MakeTrack(0, kAnimTranslateY | kAnimTranslateZ, kAnimTranslateX, cAnimWords().Float(9.0f).Floats({4.0f, 5.0f}))});
    // With weight 0, the rest pose adds nothing and every sum starts at 0.
    control->Weight = 0.0f;
    control->Bindings[0].channelMask = int32_t(kAnimTranslateY | kAnimTranslateZ);
    Evaluate();
    // The mask drops translation x, so its sum stays 0 and the 3 already there survives.
    EXPECT_EQ(wheel->LocalMatrix().m[0][3], 3.0f) << "translation x is masked out";
    EXPECT_EQ(wheel->LocalMatrix().m[1][3], 4.0f);
    EXPECT_EQ(wheel->LocalMatrix().m[2][3], 5.0f);
    // Nothing feeds rotation or scale, so the applied bits exclude them and the scaled column
    // stays as it is.
    EXPECT_EQ(wheel->LocalMatrix().m[0][0], 2.0f) << "rotation and scale are not tracked";
}

TEST_F(AnimControl, OppositeQuaternionsBlendAsOneRotation)
{
    // The rest pose holds -q, the track q: a cancellation would leave nothing to turn to.
    const quaternion q = AboutZ(60.0f);
    cAnimNode* node = BindWheel({MakeTrack(0, 0, kAnimRotation, cAnimWords().Floats({q.x, q.y, q.z}))});
    node->Rotation = {-q.x, -q.y, -q.z, -q.w};
    // Each evaluation closes a tenth of the remaining angle. After 200 steps, 0.9^200 of the turn
    // is left, which is well inside 0.01 degrees.
    for (int i = 0; i < 200; ++i) {
        Evaluate();
    }
    EXPECT_NEAR(AngleAboutZ(*wheel), 60.0f, 1e-2f);
}

TEST_F(AnimControl, ZeroWeightsTakeTracksOutOfTheBlend)
{
    BindWheel({MakeTrack(0, kAnimTranslation, 0, TranslationKeys({8.0f})), MakeTrack(1, kAnimTranslation, 0, TranslationKeys({2.0f}))});
    control->Tracks[1].weight = 0.0f;
    control->Weight = 0.0f;
    // Track 1 is skipped because its weight is 0. Only track 0 is summed, so x = 8 / 1 = 8.
    Evaluate();
    EXPECT_EQ(WheelX(), 8.0f) << "the weight-0 track is left out";

    mat4x3 start = kMat4x3Identity;
    start.m[0][0] = 3.0f;
    start.m[2][3] = -4.0f;
    wheel->SetLocalMatrix(start);
    control->Tracks[0].weight = 0.0f;
    // With every weight at 0 every sum is 0 and no channel applies, so both the scale of 3 and the
    // translation of -4 survive.
    Evaluate();
    EXPECT_TRUE(Mat4x3Equal(wheel->LocalMatrix(), start)) << "every sum 0: the matrix stays";
}

TEST_F(AnimControl, VisibilityIsTheAndOfEveryContributingValue)
{
    struct Case {
        uint8_t first, second;
        bool visible;
    } cases[] = {{1, 1, true}, {1, 0, false}, {3, 1, true}, {1, 2, false}};
    for (const Case& c : cases) {
        set->Nodes.Clear();
        // Visibility alone: the packed word gives only its byte 3.
        BindWheel({MakeTrack(0, kAnimVisibility, 0, cAnimWords().Packed(9, 9, 9, c.first)),
                   MakeTrack(1, kAnimVisibility, 0, cAnimWords().Packed(0, 0, 0, c.second))});
        control->Weight = 0.0f;
        // The state is set to the opposite of the expected result, so a pass shows that Evaluate
        // wrote it.
        wheel->SetState(k3DNodeVisible, !c.visible);
        // The flag is cleared so the later check can only pass if Evaluate set it.
        wheel->SetState(k3DNodeFlagsChanged, false);
        Evaluate();
        EXPECT_EQ(wheel->HasState(k3DNodeVisible), c.visible) << int(c.first) << " and " << int(c.second);
        EXPECT_TRUE(wheel->HasState(k3DNodeFlagsChanged));
        EXPECT_TRUE(Mat4x3Equal(wheel->LocalMatrix(), kMat4x3Identity)) << "no rotation from the packed word";
    }
}

TEST_F(AnimControl, ScaleWithoutRotationScalesOnlyItsColumns)
{
    mat4x3 start = kMat4x3Identity;
    start.m[0][0] = 2.0f;
    start.m[1][1] = 3.0f;
    wheel->SetLocalMatrix(start);
    BindWheel({MakeTrack(0, kAnimScale, 0, cAnimWords().Floats({5.0f, 6.0f, 7.0f}))});
    control->Weight = 0.0f;
    // Only scale x passes the mask. Column 0 grows from length 2 to 5, and column 1 keeps 3.
    control->Bindings[0].channelMask = int32_t(kAnimScaleX);
    Evaluate();
    EXPECT_EQ(wheel->LocalMatrix().m[0][0], 5.0f);
    EXPECT_EQ(wheel->LocalMatrix().m[1][1], 3.0f);
}

TEST_F(AnimControl, ADestroyedNodeMakesItsBindingDoNothing)
{
    BindWheel({MakeTrack(0, kAnimTranslation, 0, TranslationKeys({8.0f}))});
    cAnimBinding binding = control->Bindings[0];
    c3DNode* other = new c3DNode();
    // The copy points at a node whose only reference is then released, which empties the weak
    // reference.
    binding.node = other;
    other->AddRef();
    other->Release();
    EXPECT_EQ(binding.node.Get(), nullptr);
    // EvaluateNode returns early on the empty reference, so the wheel's translation is never
    // touched.
    control->EvaluateNode(binding);
    EXPECT_EQ(WheelX(), 0.0f);
}

TEST_F(AnimControl, SetStorageValueReachesChildrenThroughANodeWithoutStorage)
{
    wheel->AddStorageProperty(k3DStorageModelColor, false);
    // Passing true carries the value down to the children. The root has no storage to write, so it
    // is not marked.
    root->SetStorageValue(k3DStorageModelColor, float4{0.25f, 0.5f, 0.75f, 1.0f}, true);
    EXPECT_FALSE(root->HasState(k3DNodeStorageChanged)) << "nothing to write or mark on the root";
    ASSERT_NE(wheel->StorageValue(k3DStorageModelColor), nullptr);
    EXPECT_EQ(wheel->StorageValue(k3DStorageModelColor)->z, 0.75f);
    EXPECT_TRUE(wheel->HasState(k3DNodeStorageChanged));
}
