/*
 * Tests the simple animator through a fixture that builds templates, an entity and a run-time
 * animator, and records every track event the message server delivers. The item tests cover the
 * motion-state ramps, the direction and wrapping of angles, the top-speed spread, and the rotation
 * and translation axes. The track tests cover starting and stopping on messages, loops, category
 * exclusion, TriggerOnce and TriggerAnimationEventsOnce. The last test round-trips every template
 * and run-time class through the object file forms.
 */
#include "game/race/simple_animator.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/random.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/world/entity/entity.h"
#include "engine/scene/spline/round_trip_test_support.h"
#include "engine/world/entity/entity_base.h"
#include "game/race/game_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The same conversion factor as the item code, so expected speeds and angles compare in radians.
constexpr float kDegrees = 0.017453292f;

// One received event: the message type's b field, then the track name and index from the payload.
struct TrackEvent {
    int32_t code;
    std::string name;
    int32_t index;
};

// A function-local static shared by all tests; SetUp clears it so each test sees only its own
// events.
std::vector<TrackEvent>& Events()
{
    static std::vector<TrackEvent> events;
    return events;
}

// Requires exactly two payload values, the track name at 0 and the int index at 1. A failing
// ASSERT returns from this function without recording the event.
void Receive(cObject*, const cMessage& message)
{
    const auto* payload = static_cast<const cVariantStack*>(message.payload.Get());
    ASSERT_NE(payload, nullptr);
    ASSERT_EQ(payload->Count(), 2);
    const auto* name = static_cast<const cString*>(payload->ValueAt(0));
    Events().push_back({message.type.b, name->CStr(), *static_cast<const int32_t*>(payload->ValueAt(1))});
}

class SimpleAnimatorTest : public testing::Test {
protected:
    // The hierarchy is finalized once per suite, before any test creates an instance.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Receive is subscribed to the started, stopped and finished events. The entity is AddRef'd
    // here so that TearDown's Release balances it.
    void SetUp() override
    {
        Events().clear();
        server.MarkMemberOwned();
        for (GameEvent event : {GameEvent::kAnimTrackStarted, GameEvent::kAnimTrackStopped, GameEvent::kAnimTrackFinished})
            server.Subscribe(&server, Receive, GameEventKey(event));
        entityBase = Make<cEntityBase>();
        entity = static_cast<cEntity*>(entityBase->Instantiate(0));
        entity->AddRef();
    }
    void TearDown() override
    {
        if (animator != nullptr)
            animator->Release();
        entity->Release();
        // Objects from Make are released in reverse order of creation.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            (*it)->Release();
    }

    template <typename T>
    T* Make()
    {
        // Each object made here is AddRef'd and recorded in owned, so TearDown releases it.
        auto* object = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        object->AddRef();
        owned.push_back(object);
        return object;
    }
    template <typename T>
    T* Item(cSimpleAnimatorBase& base)
    {
        // The item template is only pushed onto the template's list; it is neither AddRef'd here
        // nor recorded in owned.
        auto* item = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        base.AnimatorItemBases.PushBack(item);
        return item;
    }
    cAnimTrackProperties* Properties(cSimpleAnimatorBase& base, const char* name, cMessageType on,
                                     cMessageType off = kNoMessageType)
    {
        auto* properties = static_cast<cAnimTrackProperties*>(cClassRecord::CreateInstance(cAnimTrackProperties::Class(), 0));
        properties->SetName(cString(name));
        properties->ActivatorMessageType = on;
        properties->DeactivatorMessageType = off;
        base.AnimTrackProperties.PushBack(properties);
        return properties;
    }
    // An animator of the template on the entity with one track per (name, frame count).
    cSimpleAnimator& Animator(cSimpleAnimatorBase& base, std::initializer_list<std::pair<const char*, int32_t>> tracks)
    {
        // The track entries, each with its key count, are pushed before OnGameStart,
        // CreateTrackStates and LinkTrackProperties run, in that order.
        animator = static_cast<cSimpleAnimator*>(base.Instantiate(0));
        animator->AddRef();
        animator->SetEntity(entity);
        for (const auto& [name, frames] : tracks) {
            cAnimTrackEntry entry;
            entry.name = cString(name);
            entry.keyCount = frames;
            animator->Control().Tracks.PushBack(entry);
        }
        animator->OnGameStart();
        animator->CreateTrackStates();
        animator->LinkTrackProperties();
        return *animator;
    }

    cGlobalObjectManager globals;   // run-time objects load from the templates their ids name
    cMessageServer server;
    cEntityBase* entityBase = nullptr;
    cEntity* entity = nullptr;
    cSimpleAnimator* animator = nullptr;
    std::vector<cObject*> owned;
};

// Two message types used as activators and deactivators in the track tests.
const cMessageType kOpen = {7, 1};
const cMessageType kClose = {7, 2};

// Defaults are MaxSpeed 10 and acceleration and deceleration 5, with no spread. After 1 s of
// slowing the speed is 10 - 5 = 5, still slowing. Eleven 0.1 s steps of speeding up reach 10.5,
// clamped to top speed. Twenty-one steps of slowing reach zero, so the item stops. Nineteen steps
// from zero reach 9.5, still speeding up, and two more steps reach top speed.
TEST_F(SimpleAnimatorTest, MotionStatesFollowEnablingAndTheSpeedRamps)
{
    auto* base = Make<cSimpleAnimatorBase>();
    auto* rotator = Item<cSimpleRotatorBase>(*base);
    rotator->RandomMaxSpeedRange = 0.0f;
    cSimpleAnimator& simple = Animator(*base, {});
    ASSERT_EQ(simple.AnimatorItems.Count(), 1);
    cSimpleAnimatorItem& item = *simple.AnimatorItems[0];
    EXPECT_EQ(item.State(), cSimpleAnimatorItem::kAtTopSpeed) << "an enabled item starts at top speed";
    EXPECT_FLOAT_EQ(item.Speed, 10.0f * kDegrees);

    struct Step {
        int enable;     // 1 on, 0 off, -1 unchanged
        float seconds;  // then updated for this long in 0.1 s steps
        cSimpleAnimatorItem::MotionState state;
    };
    const Step steps[] = {
        {0, 0.0f, cSimpleAnimatorItem::kSlowingDown}, {-1, 1.0f, cSimpleAnimatorItem::kSlowingDown},
        {1, 0.0f, cSimpleAnimatorItem::kSpeedingUp},  {-1, 1.05f, cSimpleAnimatorItem::kAtTopSpeed},
        {0, 2.05f, cSimpleAnimatorItem::kStopped},    {0, 0.0f, cSimpleAnimatorItem::kStopped},
        {1, 1.9f, cSimpleAnimatorItem::kSpeedingUp},  {-1, 0.2f, cSimpleAnimatorItem::kAtTopSpeed},
        {1, 0.0f, cSimpleAnimatorItem::kAtTopSpeed},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        if (s.enable >= 0)
            item.SetEnabled(s.enable == 1);
        // The 1e-4 margin absorbs float drift in t, so 1.0 s runs ten updates rather than eleven.
        for (float t = 0.0f; t < s.seconds - 1e-4f; t += 0.1f)
            simple.OnUpdate(0.1f);
        EXPECT_EQ(item.State(), s.state);
    }
}

// At 90 degrees per second, one 1 s update moves the default rotator to -90 and the reverted one
// to +90. The node name matches nothing, so no node is found.
TEST_F(SimpleAnimatorTest, ARotatorTurnsBackwardsUnlessRevertedAndAngleStaysWithinPi)
{
    auto* base = Make<cSimpleAnimatorBase>();
    auto* forwards = Item<cSimpleRotatorBase>(*base);
    auto* reverted = Item<cSimpleRotatorBase>(*base);
    auto* mover = Item<cSimpleMoverBase>(*base);
    for (cSimpleAnimatorItemBase* item : {static_cast<cSimpleAnimatorItemBase*>(forwards), static_cast<cSimpleAnimatorItemBase*>(reverted), static_cast<cSimpleAnimatorItemBase*>(mover)}) {
        item->RandomMaxSpeedRange = 0.0f;
        item->MaxSpeed = 90.0f;
        item->NodeName = cString("no such node");
    }
    reverted->Revert = true;
    mover->StartOffset = 90.0f;
    cSimpleAnimator& simple = Animator(*base, {});
    const auto* a = static_cast<cSimpleRotator*>(simple.AnimatorItems[0]);
    const auto* b = static_cast<cSimpleRotator*>(simple.AnimatorItems[1]);
    const auto* m = static_cast<cSimpleMover*>(simple.AnimatorItems[2]);
    EXPECT_FLOAT_EQ(m->Phase(), 90.0f * kDegrees) << "a mover's offset is a phase in degrees";
    simple.OnUpdate(1.0f);
    EXPECT_NEAR(a->Angle(), -90.0f * kDegrees, 1e-5f);
    EXPECT_NEAR(b->Angle(), 90.0f * kDegrees, 1e-5f);
    EXPECT_EQ(a->Node(), nullptr) << "no node: it integrates and moves nothing";
    simple.OnUpdate(1.5f);
    // -90 - 135 = -225, folded by Advance into 135.
    EXPECT_NEAR(a->Angle(), 135.0f * kDegrees, 1e-4f) << "-225 degrees wraps to 135";
}

// The default range 3 keeps the top speed in [7, 13) over fifty restarts. Range 0.01 is not above
// the threshold, so that item's top speed stays exactly 10.
TEST_F(SimpleAnimatorTest, TheSpeedSpreadIsDrawnOnlyAboveOneHundredthAndTheRotationsFollowTheirAxes)
{
    cRandom random;
    random.MarkMemberOwned();
    auto* base = Make<cSimpleAnimatorBase>();
    auto* spread = Item<cSimpleRotatorBase>(*base);
    auto* none = Item<cSimpleRotatorBase>(*base);
    none->RandomMaxSpeedRange = 0.01f;
    cSimpleAnimator& simple = Animator(*base, {});
    for (int i = 0; i < 50; ++i) {
        simple.AnimatorItems[0]->Start(entity, &random);
        const float top = simple.AnimatorItems[0]->TopSpeed() / kDegrees;
        EXPECT_GE(top, 7.0f - 1e-3f);
        EXPECT_LT(top, 13.0f);
        simple.AnimatorItems[1]->Start(entity, &random);
        EXPECT_FLOAT_EQ(simple.AnimatorItems[1]->TopSpeed(), 10.0f * kDegrees);
    }
    (void)spread;

    const float q = 90.0f * kDegrees;
    const mat4x3 yaw = SimpleAnimatorRotation(0, q);
    const mat4x3 pitch = SimpleAnimatorRotation(1, q);
    const mat4x3 roll = SimpleAnimatorRotation(2, q);
    // Each rotation is checked by where it sends a unit vector at 90 degrees, which pins both the
    // axis and the sign of the matrix entries.
    EXPECT_NEAR(Mat4x3TransformPoint(yaw, {1, 0, 0}).z, 1.0f, 1e-6f);
    EXPECT_NEAR(Mat4x3TransformPoint(pitch, {0, 1, 0}).z, -1.0f, 1e-6f);
    EXPECT_NEAR(Mat4x3TransformPoint(roll, {1, 0, 0}).y, -1.0f, 1e-6f);
    // sin(90 degrees) is 1, so amplitude 2 along y lands whole in row 1, column 3.
    EXPECT_NEAR(SimpleAnimatorTranslation(1, 2.0f, q).m[1][3], 2.0f, 1e-6f);
    EXPECT_TRUE(Mat4x3Equal(SimpleAnimatorTranslation(3, 2.0f, q), kMat4x3Identity)) << "no fourth axis";
}

// "door" has three frames: the first update after the message shows frame 0, and the fourth update
// ends the track with weight 0. "same" uses kClose as both activator and deactivator. "unlisted"
// has no properties. The expected codes are compared as given, with the track index as the third
// value.
TEST_F(SimpleAnimatorTest, TracksStartAndStopOnTheirMessagesAndReportWithNameAndIndex)
{
    auto* base = Make<cSimpleAnimatorBase>();
    Properties(*base, "door", kOpen, kClose);
    Properties(*base, "same", kClose, kClose);
    cSimpleAnimator& simple = Animator(*base, {{"door", 3}, {"same", 5}, {"unlisted", 4}});
    simple.HandleMessage(kOpen);
    EXPECT_TRUE(simple.Tracks()[0]->Playing);
    EXPECT_EQ(simple.Control().Tracks[0].frame, -1) << "the first update shows frame 0";
    for (int i = 0; i < 3; ++i)
        simple.OnUpdate(0.016f);
    EXPECT_TRUE(simple.Tracks()[0]->Playing) << "frames 0, 1 and 2 shown";
    simple.OnUpdate(0.016f);
    EXPECT_FALSE(simple.Tracks()[0]->Playing);
    EXPECT_EQ(simple.Control().Tracks[0].weight, 0.0f);
    simple.HandleMessage(kClose);   // "same" starts and stops at once; "door" was not playing
    EXPECT_FALSE(simple.Tracks()[2]->Playing) << "a track without properties never starts";
    const std::vector<std::tuple<int32_t, std::string, int32_t>> expected = {
        {30, "door", 0}, {32, "door", 0}, {30, "same", 1}, {31, "same", 1}};
    ASSERT_EQ(Events().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Events()[i].code, std::get<0>(expected[i]));
        EXPECT_EQ(Events()[i].name, std::get<1>(expected[i]));
        EXPECT_EQ(Events()[i].index, std::get<2>(expected[i]));
    }
}

// LoopStartFrame 10 above LoopEndFrame 5 is kept as given in MinFrame and MaxFrame. Frames 0 to 4
// play; reaching 5 jumps back to 10, and since 10 is at least 5 the track stays at 10.
TEST_F(SimpleAnimatorTest, LoopsJumpBackCategoriesExcludeAndTriggerOnceHoldsTheActivatorOnly)
{
    auto* base = Make<cSimpleAnimatorBase>();
    cAnimTrackProperties* loop = Properties(*base, "loop", kOpen, kClose);
    loop->Looped = true;
    loop->LoopStartFrame = 10;
    loop->LoopEndFrame = 5;
    loop->Category = 1;
    cAnimTrackProperties* other = Properties(*base, "other", kClose);
    other->Category = 1;
    other->TriggerOnce = true;
    cSimpleAnimator& simple = Animator(*base, {{"loop", 20}, {"other", 20}});
    EXPECT_EQ(simple.Tracks()[0]->MinFrame, 10);
    EXPECT_EQ(simple.Tracks()[0]->MaxFrame, 5);
    simple.HandleMessage(kOpen);
    std::vector<int32_t> frames;
    for (int i = 0; i < 8; ++i) {
        simple.OnUpdate(0.016f);
        frames.push_back(simple.Control().Tracks[0].frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 4, 10, 10, 10})) << "at frame 5 or more it jumps back to 10";
    // Both tracks are in category 1, so starting "other" stops "loop".
    simple.HandleMessage(kClose);   // stops the loop's looping, starts "other", which excludes "loop"
    EXPECT_FALSE(simple.Tracks()[0]->Playing);
    EXPECT_TRUE(simple.Tracks()[1]->Playing);
    EXPECT_TRUE(simple.Tracks()[1]->Triggered);
    // After the stop, TriggerOnce keeps the second kClose from starting the track again.
    simple.StopTrack(1);
    simple.HandleMessage(kClose);
    EXPECT_FALSE(simple.Tracks()[1]->Playing) << "TriggerOnce: the activator works once";
}

// The first message {3, 3} matches no track but still uses up the single trigger, so kOpen is
// ignored and track "a" never plays, even though Triggered is set.
TEST_F(SimpleAnimatorTest, TriggerAnimationEventsOnceHandlesTheFirstMessageOnly)
{
    auto* base = Make<cSimpleAnimatorBase>();
    base->TriggerAnimationEventsOnce = true;
    Properties(*base, "a", kOpen);
    Properties(*base, "b", kClose);
    cSimpleAnimator& simple = Animator(*base, {{"a", 9}, {"b", 9}});
    simple.HandleMessage({3, 3});
    simple.HandleMessage(kOpen);
    EXPECT_TRUE(simple.Triggered);
    EXPECT_FALSE(simple.Tracks()[0]->Playing);
}

// The templates, item templates and track properties are round-tripped first, then the run-time
// animator, its items and its track state are made from the template and round-tripped.
TEST_F(SimpleAnimatorTest, EveryClassRoundTripsThroughBothObjectFileForms)
{
    auto* base = Make<cSimpleAnimatorBase>();
    base->TriggerAnimationEventsOnce = true;
    Item<cSimpleRotatorBase>(*base)->NodeName = cString("fan");
    auto* mover = Item<cSimpleMoverBase>(*base);
    mover->Amplitude = 0.5f;
    mover->AxisType = 2;
    auto* both = Item<cSimpleMoverRotatorBase>(*base);
    both->MaxRotationSpeed = 30.0f;
    both->Offset = {1.0f, 2.0f, 3.0f};
    cAnimTrackProperties* track = Properties(*base, "spin", kOpen, kClose);
    track->Looped = true;
    track->Category = 2;
    ExpectRoundTrip(base);
    for (int32_t i = 0; i < base->AnimatorItemBases.Count(); ++i)
        ExpectRoundTrip(base->AnimatorItemBases[i]);
    ExpectRoundTrip(track);

    // A run-time object names its template by global id; the load makes it from that template.
    base->SetGlobalID(4600);
    // Each item template gets its own id after the animator's 4600, assigned before Animator makes
    // the run-time objects.
    for (int32_t i = 0; i < base->AnimatorItemBases.Count(); ++i)
        base->AnimatorItemBases[i]->SetGlobalID(4601 + i);
    cSimpleAnimator& simple = Animator(*base, {{"spin", 12}});
    ExpectRoundTrip(&simple);
    for (int32_t i = 0; i < simple.AnimatorItems.Count(); ++i)
        ExpectRoundTrip(simple.AnimatorItems[i]);
    ExpectRoundTrip(simple.Tracks()[0]);
}

}  // namespace
