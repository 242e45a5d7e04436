/*
 * Tests how a running cEffect turns its template's settings and its placement into calls on its
 * items. The cases are velocity and acceleration from successive positions, a hidden lazy effect
 * catching up, ending after a stop, half-rate alternation, finishing when items are absent or
 * spent, per-effect random seeds, and the template's duration and SoftDelta text. Each test builds
 * templates with cEffectTemplates, whose counting items record every start, step, update and
 * random draw. It plays them on the fixture's server and drives Step and Tick by hand, so the
 * frame counts in the expectations are exact.
 */
#include "engine/effects/effect.h"

#include "engine/core/reflection/property.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <thread>

// The counting kinds are registered here, before SetUpTestSuite finalises the class hierarchy,
// because the tests create them through cClassRecord::CreateInstance.
BRISOLT_REGISTER_CLASS(cCountingItemBase);
BRISOLT_REGISTER_CLASS(cCountingItem);
BRISOLT_REGISTER_CLASS(cCountingSoundItemBase);
BRISOLT_REGISTER_CLASS(cCountingSoundItem);

namespace {

class Effect : public testing::Test {
protected:
    // The hierarchy is finalised once for the whole suite; a failure here aborts the suite's
    // setup.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override { server.MarkMemberOwned(); }

    // Every test plays at the identity matrix with the same null and empty arguments, so the first
    // SetMatrix(At(0, 0, 0)) in a test changes nothing.
    cEffect* Play(cEffectBase* effect) { return server.Play(effect, kMat4x3Identity, nullptr, cString()); }
    // The cast is only right when the item at `index` is a cCountingItem, so it is never used on a
    // sound item. The index follows the template's item order, so an item pushed after Make's item
    // is at index 1.
    static cCountingItem* Item(cEffect* effect, int32_t index = 0)
    {
        return static_cast<cCountingItem*>(effect->Items()[index]);
    }

    cEffectServer server;
    cEffectTemplates templates;
};

// The translation sits in the fourth column of each of the three rows; rotation and scale stay
// identity.
mat4x3 At(float x, float y, float z)
{
    mat4x3 m = kMat4x3Identity;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// Traced at 60 frames a second: moving from x 0 to 1 gives velocity 1*60 = 60. Moving from 1 to 3
// gives 2*60 = 120 and acceleration (120-60)*60 = 3600, which is above 999, so SmoothMotion turns
// off. Moving from 3 to 5 keeps velocity at 120, so acceleration is 0 and motion is smooth again.
TEST_F(Effect, VelocityAndAccelerationFollowConsecutivePositions)
{
    cEffect* effect = Play(templates.Make());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Velocity.x, cEffect::kUnset) << "the first position sets no velocity";

    effect->SetMatrix(At(0, 0, 0));
    EXPECT_EQ(effect->Velocity.x, cEffect::kUnset) << "an unchanged matrix computes nothing";

    effect->SetMatrix(At(1, 0, 0));
    EXPECT_FLOAT_EQ(effect->Velocity.x, 60.0f);
    EXPECT_EQ(effect->Acceleration.x, cEffect::kUnset) << "the second position sets no acceleration";

    effect->SetPosition(float3{3, 0, 0});
    EXPECT_FLOAT_EQ(effect->Velocity.x, 120.0f);
    EXPECT_FLOAT_EQ(effect->Acceleration.x, 3600.0f);
    EXPECT_FALSE(effect->SmoothMotion) << "3600 is above 999";
    EXPECT_FLOAT_EQ(effect->Matrix.m[0][3], 3.0f);

    effect->SetPosition(float3{5, 0, 0});
    EXPECT_FLOAT_EQ(effect->Acceleration.x, 0.0f);
    EXPECT_TRUE(effect->SmoothMotion);
}

TEST_F(Effect, HiddenLazyEffectCatchesUpInOneStepWhenItBecomesVisible)
{
    cCountingItemBase* hiddenBase = nullptr;
    cEffectBase* lazy = templates.Make(kEffectLazy);
    // A second item template is appended after the one Make added, so the playing effect holds the
    // ordinary item at 0 and the hidden-updating one at 1.
    lazy->ItemsWrapper.Items.PushBack(hiddenBase = static_cast<cCountingItemBase*>(
                                          cClassRecord::CreateInstance(cCountingItemBase::Class(), 0)));
    hiddenBase->HiddenUpdates = true;
    cEffect* effect = Play(lazy);
    cCountingItem* ordinary = Item(effect, 0);
    cCountingItem* hidden = Item(effect, 1);
    EXPECT_EQ(ordinary->starts, 0) << "a Lazy item starts with the model";
    EXPECT_EQ(hidden->starts, 1);

    // While the effect is hidden, only the item that updates when hidden gets one-frame steps and
    // updates. The other item's frames pile up.
    for (int32_t frame = 0; frame < 50; ++frame) {
        effect->Step();
        effect->Tick();
    }
    EXPECT_TRUE(ordinary->steps.empty());
    EXPECT_EQ(hidden->steps.size(), 50u);
    EXPECT_EQ(ordinary->updates, 0);
    EXPECT_EQ(hidden->updates, 50);

    // On the first visible frame the model is created and the ordinary item starts. It gets the 50
    // hidden frames plus this one as a single 51-frame step, while the hidden item takes its usual
    // step of 1.
    effect->Visible = true;
    effect->Step();
    effect->Tick();
    EXPECT_TRUE(effect->ModelCreated);
    EXPECT_EQ(ordinary->steps, std::vector<int32_t>{51});
    EXPECT_EQ(ordinary->starts, 1);
    EXPECT_EQ(hidden->steps.back(), 1);
    EXPECT_EQ(effect->PendingFrames, 0);
    EXPECT_EQ(effect->TotalFrames, 51);
}

TEST_F(Effect, StoppedHiddenEffectEndsAtOnceUnlessASoundItemFadesOut)
{
    // The sound template's item kind alone sets HasSoundItem. The counting sound item ignores
    // steps, so only the effect's own fade decides when it finishes.
    cEffect* silent = Play(templates.Make());
    cEffect* sounding = Play(templates.Make<cCountingSoundItemBase>());
    EXPECT_FALSE(silent->HasSoundItem);
    EXPECT_TRUE(sounding->HasSoundItem);
    silent->Stop();
    sounding->Stop();
    EXPECT_TRUE(Item(silent)->Finishing);

    silent->Step();
    EXPECT_TRUE(silent->Finished);
    int32_t steps = 0;
    // The cap of 100 keeps the loop from hanging if the fade never ends.
    while (!sounding->Finished && steps < 100) {
        sounding->Step();
        ++steps;
    }
    EXPECT_EQ(steps, 61) << "sixty decrements of 1/60 leave the fade just above 0";
}

TEST_F(Effect, HalfRateEffectsRunTheirFirstFrameAndThenAlternate)
{
    // Both effects are played from the same half-rate template, one after the other.
    cEffectBase* half = templates.Make(kEffectNormal);
    half->HalfFPS = true;
    cEffect* first = Play(half);
    cEffect* second = Play(half);
    std::vector<size_t> firstSteps, secondSteps;
    for (int32_t frame = 0; frame < 6; ++frame) {
        for (cEffect* effect : {first, second}) {
            effect->Step();
            effect->Tick();
        }
        firstSteps.push_back(Item(first)->steps.size());
        secondSteps.push_back(Item(second)->steps.size());
    }
    const bool firstStartsOnPhase = first->HalfRatePhase == second->HalfRatePhase;
    EXPECT_FALSE(firstStartsOnPhase) << "successive half-rate effects start on opposite phases";
    // everyOther steps on frames 0, 2 and 4. firstTwo steps on frames 0, 1, 3 and 5, so it runs
    // its first frame and then falls onto the opposite phase. Either effect may take either
    // pattern.
    const std::vector<size_t> everyOther{1, 1, 2, 2, 3, 3};
    const std::vector<size_t> firstTwo{1, 2, 2, 3, 3, 4};
    EXPECT_TRUE((firstSteps == everyOther && secondSteps == firstTwo) ||
                (firstSteps == firstTwo && secondSteps == everyOther))
        << "both run their first frame, then on alternate frames";
}

TEST_F(Effect, EffectWithoutItemsOrPastItsItemsLifeFinishesAtATick)
{
    cCountingItemBase* item = nullptr;
    cEffectBase* effect = templates.Make(kEffectNormal, &item);
    // 2/60 s at 60 frames a second gives 2 life frames, so the second Tick finishes the effect.
    item->Seconds = 2.0f / 60.0f;
    cEffect* running = Play(effect);
    EXPECT_EQ(Item(running)->LifeFrames, 2);
    running->Tick();
    EXPECT_FALSE(running->Finished);
    running->Tick();
    EXPECT_TRUE(running->Finished) << "the item's life frames ran out";

    // Disabling the item template affects only effects played afterwards: the new effect gets no
    // items and finishes at its first Tick.
    item->Enabled = false;
    cEffect* empty = Play(effect);
    EXPECT_EQ(empty->Items().Count(), 0);
    empty->Tick();
    EXPECT_TRUE(empty->Finished);
}

TEST_F(Effect, ItemsDrawTheSameNumbersWhicheverThreadStepsTheEffect)
{
    cCountingItemBase* item = nullptr;
    cEffectBase* effect = templates.Make(kEffectLazy, &item);
    item->HiddenUpdates = true;
    // here and there are each played right after seeding with 11, so both take their seed from the
    // same state. later is played without reseeding and so gets a different seed.
    EffectRandom().Seed(11);
    cEffect* here = Play(effect);
    EffectRandom().Seed(11);
    cEffect* there = Play(effect);
    cEffect* later = Play(effect);
    constexpr int32_t kFrames = 3;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        // The extra draw on the main thread between steps must not reach the items' draws. Those
        // come from the effect's own seed, as the other thread's equal draws show.
        EffectRandom().Next();
        here->Step();
        later->Step();
    }
    std::thread([there] {
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            there->Step();
        }
    }).join();
    ASSERT_EQ(Item(here)->draws.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(Item(here)->draws, Item(there)->draws)
        << "made from the same draw, stepped on another thread that drew nothing before";
    EXPECT_NE(Item(here)->draws, Item(later)->draws) << "each effect is seeded anew";
}

TEST_F(Effect, SoftDeltaTextIsScaledAndDurationIsTheLongestEnabledItem)
{
    cCountingItemBase* longer = nullptr;
    cEffectBase* effect = templates.Make(kEffectLazy, &longer);
    auto* shorter = static_cast<cCountingItemBase*>(cClassRecord::CreateInstance(cCountingItemBase::Class(), 0));
    shorter->Seconds = 3.0f;
    effect->ItemsWrapper.Items.PushBack(shorter);
    longer->Seconds = 5.0f;
    // GetDuration takes the longest enabled item: 5 s while both items are enabled, and 3 s once
    // the 5 s item is disabled.
    EXPECT_FLOAT_EQ(effect->GetDuration(false), 5.0f);
    longer->Enabled = false;
    EXPECT_FLOAT_EQ(effect->GetDuration(false), 3.0f);

    const cProperty* softDelta = cEffectBase::Class()->Properties().FindProperty("SoftDelta");
    ASSERT_NE(softDelta, nullptr);
    // The text is the stored value divided by 0.025: entering "1" stores 0.025, so "0.0004" stands
    // for a stored 0.00001.
    EXPECT_EQ(softDelta->ToDisplayString(effect, -1), cStringW(u"0.0004")) << "shown with 4 decimals";
    softDelta->FromString(effect, -1, cStringW(u"1"));
    EXPECT_FLOAT_EQ(effect->SoftDelta, 0.025f);
}

}  // namespace
