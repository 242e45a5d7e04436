/*
 * Tests screen-space effects and the items that feed them. The camera shake follows its strength
 * curve and range fade, sums strengths per camera, and hands the driven camera's level to a
 * receiver. The dirt item spawns after its delay while in range, and the dirt and drop sprites
 * spawn, age, expire, reuse records and pick grid cells. Activity marks are handed out once per
 * kind until the server is cleared. The fixture plays one-item effects with the camera at the
 * origin and can install the shake, drops and brown-patch list.
 */
#include "engine/effects/camera_dirt.h"
#include "engine/effects/camera_dirt_sse.h"
#include "engine/effects/camera_shake.h"
#include "engine/effects/camera_shake_sse.h"
#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"
#include "engine/effects/water_drop_sse.h"

#include <gtest/gtest.h>

#include <set>

namespace {

template <typename T>
T* Create()
{
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

class ScreenSpace : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override { server.MarkMemberOwned(); }

    // A running effect of one item of kind T, its camera valid at the origin.
    template <typename T>
    cEffect* PlayItem(T** item)
    {
        // The camera is marked valid at the origin, so range checks see a distance of 0 unless a
        // test moves it.
        cEffect* effect = server.Play(templates.Make<T>(kEffectLazy, item), kMat4x3Identity, nullptr, cString());
        effect->CameraValid = true;
        effect->CameraPosition = float3{};
        return effect;
    }
    // The server's list: shake at 0, water drops at 1, brown patch at 2; the bases stay reachable.
    void MakeScreenSpaceList()
    {
        server.ScreenSpaceEffectBases.PushBack(shakeBase = Create<cCameraShakeSSEBase>());
        server.ScreenSpaceEffectBases.PushBack(dropBase = Create<cWaterDropSSEBase>());
        server.ScreenSpaceEffectBases.PushBack(dirtBase = Create<cBrownPatchSSEBase>());
    }
    void InstallScreenSpaceList()
    {
        MakeScreenSpaceList();
        // Init makes one screen-space effect per listed template, which Dirt() and Drops() then
        // read.
        server.Init();
    }
    cCameraDirtSSE* Dirt() const { return static_cast<cCameraDirtSSE*>(server.ScreenSpaceEffect(2)); }
    cWaterDropSSE* Drops() const { return static_cast<cWaterDropSSE*>(server.ScreenSpaceEffect(1)); }

    cEffectServer server;
    cEffectTemplates templates;
    cCameraShakeSSEBase* shakeBase = nullptr;
    cWaterDropSSEBase* dropBase = nullptr;
    cBrownPatchSSEBase* dirtBase = nullptr;
};

TEST_F(ScreenSpace, ShakeFollowsItsCurveAndEndsOnThe61stStep)
{
    cCameraShakeBase* base = nullptr;
    cEffect* effect = PlayItem(&base);
    auto* shake = static_cast<cCameraShake*>(effect->Items()[0]);
    EXPECT_TRUE(shake->UpdateWhenHidden);
    shake->Step(5);
    // Step advances the shake by one 1/60 s step, whatever frame count it is given.
    EXPECT_FLOAT_EQ(shake->Time, 1.0f / 60.0f) << "the frame count is ignored";
    EXPECT_NEAR(shake->Strength, 1.0f, 0.01f);
    int32_t steps = 1;
    // The cap of 100 keeps the loop finite if the shake never finishes.
    while (!shake->Finished && steps < 100) {
        shake->Step(1);
        ++steps;
    }
    // The curve ends on the 61st step of 1/60 s, which is just past one second, and the strength
    // is then 0.
    EXPECT_EQ(steps, 61);
    EXPECT_EQ(shake->Strength, 0.0f);
}

TEST_F(ScreenSpace, ShakeFadesWithRangeLoopsAndAnEmptyCurveEndsAtOnce)
{
    cCameraShakeBase* base = nullptr;
    cEffect* effect = PlayItem(&base);
    auto* shake = static_cast<cCameraShake*>(effect->Items()[0]);
    base->Range = 10.0f;
    struct Case {
        bool fade;
        float distance;
        float factor;
    };
    // With fading, a camera at half the range gets 0.75 of the curve. Without fading, it gets the
    // full curve inside the range and 0 at the range.
    for (const Case& c : {Case{true, 5.0f, 0.75f}, Case{false, 5.0f, 1.0f}, Case{false, 10.0f, 0.0f}}) {
        base->FadeOnRange = c.fade;
        effect->CameraPosition = float3{c.distance, 0, 0};
        // The time is reset so that each case evaluates the curve at the first step, 1/60 s.
        shake->Time = 0.0f;
        shake->Step(1);
        EXPECT_NEAR(shake->Strength, c.factor * base->StrengthCurve.Evaluate(1.0f / 60.0f), 1e-5f)
            << c.fade << " at " << c.distance;
    }

    base->LoopCurve = true;
    EXPECT_TRUE(shake->IsLooping());
    // A looping shake reports a duration of 86400 s.
    EXPECT_FLOAT_EQ(base->GetDuration(false), 86400.0f);
    for (int32_t i = 0; i < 200; ++i) {
        shake->Step(1);
    }
    EXPECT_FALSE(shake->Finished) << "a looping shake restarts its curve";

    // An empty curve fails validation, has a duration of 0 and finishes at the first step.
    base->StrengthCurve.SetCount(0);
    cString problems;
    EXPECT_FALSE(base->Validate(problems));
    EXPECT_STREQ(problems.CStr(), "strength curve is empty. ");
    EXPECT_FLOAT_EQ(base->GetDuration(false), 0.0f);
    shake->Step(1);
    EXPECT_TRUE(shake->Finished) << "an empty curve ends at the first step";
}

TEST_F(ScreenSpace, ShakeSumsPerCameraAndHandsTheDrivenOnesOn)
{
    struct Receiver : cCameraShakeReceiver {
        cObject* DrivenCamera() const override { return driven; }
        void HoldShake(float level) override { levels.push_back(level); }
        cObject* driven = nullptr;
        std::vector<float> levels;
    } receiver;
    cObject driven, other;
    driven.MarkMemberOwned();
    other.MarkMemberOwned();
    receiver.driven = &driven;
    cCameraShakeSSE::SetReceiver(&receiver);
    cCameraShakeSSE shake;
    shake.MarkMemberOwned();

    // Strengths for the same camera add up: 0.3 + 0.5 = 0.8 for the driven camera.
    shake.AddStrength(&driven, 0.3f);
    shake.AddStrength(&other, 0.9f);
    shake.AddStrength(&driven, 0.5f);
    EXPECT_EQ(shake.ReportedCameras(), 2);
    shake.Update();
    // The second Update has no reports, so the driven camera gets 0 and the report count is back
    // to 0.
    shake.Update();
    // The static receiver is cleared before the local receiver leaves scope.
    cCameraShakeSSE::SetReceiver(nullptr);

    // Only the driven camera reaches the receiver, once per Update, so the other camera's 0.9
    // never appears.
    ASSERT_EQ(receiver.levels.size(), 2u);
    EXPECT_FLOAT_EQ(receiver.levels[0], 0.8f);
    EXPECT_EQ(receiver.levels[1], 0.0f) << "no report: 0 at once";
    EXPECT_EQ(shake.ReportedCameras(), 0);
}

// The activity marks: a shake of 0 or dirt with nothing alive marks nothing; each kind that acts
// is handed out once, however often it acts, until the server's clear forgets the marks.
TEST_F(ScreenSpace, ShakeAndDirtThatActMarkTheirKindOnceUntilTheServerIsCleared)
{
    InstallScreenSpaceList();
    // The first call discards marks left by earlier tests or setup.
    TakeNewEffectActivity();
    auto* shake = static_cast<cCameraShakeSSE*>(server.ScreenSpaceEffect(0));
    cObject camera;
    camera.MarkMemberOwned();

    shake->AddStrength(&camera, 0.0f);
    Dirt()->Update();
    EXPECT_EQ(TakeNewEffectActivity(), 0u) << "nothing acted";

    shake->AddStrength(&camera, 0.4f);
    Dirt()->PendingCount() = 2;
    Dirt()->Update();
    EXPECT_EQ(TakeNewEffectActivity(), uint32_t(kEffectActivityCameraShake | kEffectActivityScreenDirt));
    shake->AddStrength(&camera, 0.4f);
    Dirt()->Update();
    EXPECT_EQ(TakeNewEffectActivity(), 0u) << "handed out once";

    server.Clear();
    shake->AddStrength(&camera, 0.4f);
    EXPECT_EQ(TakeNewEffectActivity(), uint32_t(kEffectActivityCameraShake)) << "forgotten by the clear";
    // Every single kind bit below 1 << kEffectActivityKinds has a name. A combination of two kinds
    // has none.
    for (uint32_t kind = 1; kind < 1u << kEffectActivityKinds; kind <<= 1)
        EXPECT_NE(EffectActivityName(kind), nullptr) << kind;
    EXPECT_EQ(EffectActivityName(kEffectActivityCameraShake | kEffectActivitySound), nullptr);
}

TEST_F(ScreenSpace, DirtItemSpawnsAfterItsDelayWhileTheCameraIsInRange)
{
    InstallScreenSpaceList();
    cCameraDirtBase* base = nullptr;
    cEffect* effect = PlayItem(&base);
    auto* dirt = static_cast<cCameraDirt*>(effect->Items()[0]);
    base->StartDelay = {0.0f, 0.0f};
    base->GeneratedCount = {2, 2};
    base->Range = 10.0f;
    for (int32_t step = 0; step < 3; ++step) {
        // With no delay and the camera in range, each step asks for GeneratedCount, which is 2.
        dirt->Step(1);
        EXPECT_EQ(dirt->NewCount, 2) << "step " << step;
    }
    // Update hands NewCount to the brown-patch effect as pending requests.
    dirt->Update();
    EXPECT_EQ(Dirt()->PendingCount(), 2);

    base->StartDelay = {0.05f, 0.05f};
    // At 20 the camera is outside the range of 10, so the item goes back to waiting.
    effect->CameraPosition = float3{20, 0, 0};
    dirt->Step(1);
    EXPECT_FALSE(dirt->FirstDone) << "out of range starts over";
    effect->CameraPosition = float3{};
    dirt->Step(1);
    dirt->Step(1);
    // With a 0.05 s delay and 1/60 s steps, the first two steps give nothing and the third spawns
    // 2.
    EXPECT_EQ(dirt->NewCount, 0) << "the start delay runs again";
    dirt->Step(1);
    EXPECT_EQ(dirt->NewCount, 2);
}

TEST_F(ScreenSpace, DirtItemLifeTimeEndsItAndAbsentListPositionsAreSkipped)
{
    cCameraDirtBase* base = nullptr;
    cEffect* effect = PlayItem(&base);
    auto* dirt = static_cast<cCameraDirt*>(effect->Items()[0]);
    base->LifeTime = 0.5f;
    EXPECT_FALSE(dirt->IsLooping());
    int32_t steps = 0;
    while (!dirt->Finished && steps < 100) {
        dirt->Step(1);
        ++steps;
    }
    // A lifetime of 0.5 s at 1/60 s per step is 30 steps.
    EXPECT_EQ(steps, 30);
    // Type picks the position in the server's list. No list is installed in this test, so position
    // 7 is absent.
    base->Type = 7;
    dirt->NewCount = 3;
    dirt->Update();
    SUCCEED() << "no screen-space effect at position 7: nothing happens";
}

TEST_F(ScreenSpace, DirtSpritesUseGridCellsRespectTheLimitAndReuseExpiredRecords)
{
    MakeScreenSpaceList();
    // A 4 × 2 grid makes each cell 0.25 wide and 0.5 high in texture space.
    dirtBase->TextureColumns = 4;
    dirtBase->TextureRows = 2;
    dirtBase->MaxCount = 3;
    // Each sprite lives for one step.
    dirtBase->LifeTime = {1.0f / 60.0f, 1.0f / 60.0f};
    server.Init();
    cCameraDirtSSE* dirt = Dirt();

    dirt->PendingCount() = 5;
    dirt->Update();
    // Five requests against a limit of 3 keep 3. The rest are dropped and not kept pending.
    EXPECT_EQ(dirt->InstanceCount(), 3) << "two requests beyond the limit are lost";
    EXPECT_EQ(dirt->PendingCount(), 0);

    dirt->Update();
    EXPECT_EQ(dirt->InstanceCount(), 3) << "drawn once more as their age reaches their life";
    dirt->PendingCount() = 1;
    dirt->Update();
    EXPECT_EQ(dirt->Instances().Count(), 3) << "the request reused an expired record";
    dirt->Update();
    EXPECT_EQ(dirt->InstanceCount(), 3) << "the reused record ages once";
    dirt->Update();
    // The records are removed only once none is alive and none is requested.
    EXPECT_EQ(dirt->InstanceCount(), 0) << "nothing alive and nothing requested";
    EXPECT_EQ(dirt->Instances().Count(), 0);

    std::set<std::pair<float, float>> corners;
    for (int32_t round = 0; round < 40; ++round) {
        dirt->PendingCount() = 3;
        dirt->Update();
        for (const cCameraDirtRecord& record : dirt->Instances()) {
            corners.insert({record.left, record.top});
            EXPECT_FLOAT_EQ(record.right - record.left, 0.25f);
            EXPECT_FLOAT_EQ(record.bottom - record.top, 0.5f);
            EXPECT_NEAR(record.x * record.x + record.y * record.y <= 1.414f * 1.414f + 1e-3f, 1, 0);
        }
        // Two more Updates let this round's sprites expire before the next round's requests.
        dirt->Update();
        dirt->Update();
    }
    // Forty rounds of three random cells are expected to hit all 8 cells of the grid.
    EXPECT_EQ(corners.size(), 8u) << "every cell of the 4 x 2 grid";
}

TEST_F(ScreenSpace, GridCountsBelowOneCountAsOneAndZeroDirectionsPointRight)
{
    cSpriteCells cells;
    // Column and row counts of 0 and −3 count as 1, so the rectangle is the whole texture, 0..1.
    cells.SetUp(cGlobalRef{}, 0, -3);
    float left, top, right, bottom;
    cells.RandomRectangle(left, top, right, bottom);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(top, 0.0f);
    EXPECT_EQ(right, 1.0f);
    EXPECT_EQ(bottom, 1.0f);
    EXPECT_EQ(cells.cellWidth, 0) << "no texture";

    float x = -0.3f, y = -0.4f;
    NormaliseDirection(x, y);
    // The length of (−0.3, −0.4) is 0.5, so it normalises to (−0.6, −0.8).
    EXPECT_FLOAT_EQ(x, -0.6f);
    EXPECT_FLOAT_EQ(y, -0.8f);
    x = 0.0f;
    y = 0.0f;
    NormaliseDirection(x, y);
    // A zero vector cannot be normalised, so it becomes (1, 0), pointing right.
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(ScreenSpace, DropsMoveOutwardsAtTheirSpeed)
{
    InstallScreenSpaceList();
    cWaterDropSSE* drops = Drops();
    drops->PendingCount() = 4;
    drops->Update();
    ASSERT_EQ(drops->Instances().Count(), 4);
    std::vector<cWaterDropRecord> spawned(drops->Instances().begin(), drops->Instances().end());
    drops->Update();
    for (int32_t i = 0; i < 4; ++i) {
        const cWaterDropRecord& before = spawned[i];
        const cWaterDropRecord& after = drops->Instances()[i];
        EXPECT_FLOAT_EQ(before.speed, 0.2f);
        // The direction is parallel to the position, because the cross product is 0, so each drop
        // moves straight away from the centre.
        EXPECT_NEAR(before.directionX * before.y, before.directionY * before.x, 1e-6f) << "away from the centre";
        // Each Update moves a drop by speed × direction × 1/60. At speed 0.2 with direction x 1,
        // that is 0.00333.
        EXPECT_NEAR(after.x - before.x, 0.2f * before.directionX / 60.0f, 1e-6f);
        EXPECT_NEAR(after.y - before.y, 0.2f * before.directionY / 60.0f, 1e-6f);
    }
}

}  // namespace
