// The random timers and threshold events of visual gadgets: timers fire their gadget's first
// random action every Delay of scheduler time while the gadget lives, and speed, roll and pitch
// crossing 1.05 and 0.95 of a threshold run "Play/Show" and "Stop/Hide".

#include "engine/core/app/app_control.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "engine/world/gadgets/vg_random.h"
#include "engine/world/gadgets/vg_specials.h"
#include "engine/world/gadgets/visual_gadgets_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// An entity whose speed, roll and pitch a test sets.
class cMovingEntityBase : public cEntityBase {
    BRISOLT_CLASS(cMovingEntityBase, cEntityBase);
};

class cMovingEntity : public cEntity {
    BRISOLT_CLASS(cMovingEntity, cEntity);

public:
    // Each override returns the field the test writes, so the threshold events read controlled
    // values.
    float GetSpeed() const override { return speed; }
    float GetRoll() const override { return roll; }
    float GetPitch() const override { return pitch; }

    float speed = 0.0f;
    float roll = 0.0f;
    float pitch = 0.0f;
};

// Counts the actions it runs.
class cCountingGadgetBase : public cVisualGadgetBase {
    BRISOLT_CLASS(cCountingGadgetBase, cVisualGadgetBase);
};

class cCountingGadget : public cVisualGadget {
    BRISOLT_CLASS(cCountingGadget, cVisualGadget);

public:
    // Only PlayShow and StopHide are counted; Break keeps the base behaviour.
    void PlayShow() override { ++plays; }
    void StopHide() override { ++stops; }

    int plays = 0;
    int stops = 0;
};

BRISOLT_REGISTER_CLASS(cMovingEntityBase);
BRISOLT_REGISTER_CLASS(cMovingEntity);
BRISOLT_REGISTER_CLASS(cCountingGadgetBase);
BRISOLT_REGISTER_CLASS(cCountingGadget);

namespace {

// A manual clock the scheduler reads through GadgetClock; tests move it forward by hand.
uint64_t g_gadgetClock = 0;
uint64_t GadgetClock() { return g_gadgetClock; }

class GadgetEventsTest : public ::testing::Test {
protected:
    // The class hierarchy is finalised once for the suite, after the registrations above, and the
    // suite stops if that fails.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        for (cObject* object : std::initializer_list<cObject*>{&game, &server, &world, &appControl})
            object->MarkMemberOwned();
        game.SetFlags(kObjectInitialised);
        appControl.Mode = kAppModeGame;
        // The base holds an extra reference that TearDown releases. The component is inserted at
        // the end of its component list and authored through gadgets before MakeEntity.
        base = static_cast<cEntityBase*>(cClassRecord::CreateInstance(cMovingEntityBase::Class(), 0));
        base->AddRef();
        cObject* made = cClassRecord::CreateInstance(cVisualGadgetsComponentBase::Class(), 0);
        ASSERT_GE(base->AccessComponents(kArrayOpInsert, -1, &made), 0);
        gadgets = static_cast<cVisualGadgetsComponentBase*>(made);
    }
    void TearDown() override
    {
        if (entity != nullptr)
            entity->Release();
        base->Release();
    }

    // Creates an instance of cls and appends it to list, returning it so the caller can set its
    // fields.
    template <typename T>
    T* Add(cMPtrArray<T>& list, const cClassRecord* cls)
    {
        auto* object = static_cast<T*>(cClassRecord::CreateInstance(cls, 0));
        list.PushBack(object);
        return object;
    }
    cCountingGadgetBase* AddGadget()
    {
        return static_cast<cCountingGadgetBase*>(Add(gadgets->Gadgets, cCountingGadgetBase::Class()));
    }
    template <typename A>
    A* AddAction(cCountingGadgetBase* gadget)
    {
        return static_cast<A*>(Add<cVGEventAction>(gadget->Actions, A::Class()));
    }
    // The component base is initialised only after every event, gadget and action has been added.
    // The entity is then instantiated from base, given a reference for TearDown, and initialised.
    void MakeEntity()
    {
        gadgets->Init();
        entity = static_cast<cMovingEntity*>(base->Instantiate(0));
        entity->AddRef();
        entity->Init();
    }
    // Reaches the entity's runtime gadget i through component 0, the visual gadgets component
    // inserted in SetUp.
    cCountingGadget& Gadget(int32_t i) const
    {
        return *static_cast<cCountingGadget*>(
            static_cast<cVisualGadgetsComponent*>(entity->ComponentAt(0))->Gadgets()[i]);
    }
    // One frame runs update phase 0 for the entity with a 1/60 s step.
    void Frame() { base->RunUpdatePhase(0, entity, 1.0f / 60.0f); }

    cMessageServer server;
    cGame game;
    cWorld world;
    cAppControl appControl;
    cEntityBase* base = nullptr;
    cVisualGadgetsComponentBase* gadgets = nullptr;
    cMovingEntity* entity = nullptr;
};

TEST_F(GadgetEventsTest, ARandomTimerFiresTheFirstRandomActionEveryDelayWhileTheGadgetLives)
{
    // Each tick advances the clock by 100, and the expectations treat a tick as 0.1 s. 49 ticks is
    // 4.9 s with no play, 2 more reach 5.1 s for the first play, and 50 more reach 10.1 s for the
    // second.
    g_gadgetClock = 1000;
    auto scheduler = std::make_unique<cScheduler>();
    scheduler->Frequency = 10;
    scheduler->SetClockSource(&GadgetClock);
    scheduler->Init();
    Add(gadgets->Events, cVGEF_Random::Class());
    cCountingGadgetBase* gadget = AddGadget();
    // The minimum and maximum are equal, so DrawDelay returns 5 without drawing a random number.
    AddAction<cVGEA_Random>(gadget)->Delay = {5.0f, 5.0f};
    auto* second = AddAction<cVGEA_Random>(gadget);
    second->Delay = {1.0f, 1.0f};
    second->Action = cVGEventActionEnum::kStopHide;
    // This gadget has no random action; its zero counts show it got no timer.
    AddGadget();   // no random action: no timer
    MakeEntity();
    ASSERT_TRUE(gadgets->HasRandom);

    const auto runTicks = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            g_gadgetClock += 100;
            scheduler->RunDueTicks();
        }
    };
    runTicks(49);
    EXPECT_EQ(Gadget(0).plays, 0) << "before 5 s";
    runTicks(2);
    EXPECT_EQ(Gadget(0).plays, 1);
    runTicks(50);
    EXPECT_EQ(Gadget(0).plays, 2) << "again 5 s later";
    EXPECT_EQ(Gadget(0).stops, 0) << "the second random action is never used";
    EXPECT_EQ(Gadget(1).plays + Gadget(1).stops, 0);

    entity->Release();
    entity = nullptr;
    runTicks(100);   // the destroyed gadget's timer is dropped
}

TEST_F(GadgetEventsTest, ThresholdsFireUpAboveAndDownBelowTheirBand)
{
    Add(gadgets->Events, cVGEF_Specials::Class());
    cCountingGadgetBase* speedGadget = AddGadget();
    // 100/3.6 is about 27.78, the value for 100 km/h. The band runs from 26.39 (0.95 of it) to
    // 29.17 (1.05 of it): speed 30 plays, 28 and 27 stay inside the band, and 26 stops.
    AddAction<cVGEA_Special_SpeedThreshold>(speedGadget)->SpeedThreshold = 100.0f / 3.6f;
    cCountingGadgetBase* rollGadget = AddGadget();
    // The roll band is 0.475 to 0.525 of absolute roll: -0.6 plays, 0.6 changes nothing, 0 stops,
    // and the final 0.2 adds no second stop.
    AddAction<cVGEA_Special_RollThreshold>(rollGadget)->AngleThreshold = 0.5f;
    cCountingGadgetBase* eitherGadget = AddGadget();
    // Above 1.05 the gadget fires; only the last frame's pitch of 1.2 crosses it.
    AddAction<cVGEA_Special_RollOrPitchThreshold>(eitherGadget)->AngleThreshold = 1.0f;
    MakeEntity();
    ASSERT_NE(static_cast<cVisualGadgetsComponent*>(entity->ComponentAt(0))->Specials(), nullptr);

    const struct {
        float speed, roll, pitch;
        int speedPlays, speedStops, rollPlays, eitherPlays;
    } frames[] = {
        {0, 0, 0, 0, 0, 0, 0},     {28, -0.6f, 0, 0, 0, 1, 0}, {30, 0.6f, 0, 1, 0, 1, 0},
        {28, 0.6f, 0, 1, 0, 1, 0}, {27, 0, 0, 1, 0, 1, 0},     {26, 0.2f, 1.2f, 1, 1, 1, 1},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.speed);
        entity->speed = f.speed;
        entity->roll = f.roll;
        entity->pitch = f.pitch;
        Frame();
        EXPECT_EQ(Gadget(0).plays, f.speedPlays);
        EXPECT_EQ(Gadget(0).stops, f.speedStops);
        EXPECT_EQ(Gadget(1).plays, f.rollPlays) << "the absolute roll";
        EXPECT_EQ(Gadget(2).plays, f.eitherPlays);
    }
    EXPECT_EQ(Gadget(1).stops, 1) << "roll 0.6 then 0: down";
}

TEST_F(GadgetEventsTest, ThresholdsReadFromTextAreKilometresPerHourAndDegrees)
{
    // Reading 100 and 90 from text gives 100/3.6 = 27.777779 and 90 degrees = π/2 ≈ 1.5707964, and
    // the loaded action's ThresholdKind is kSpeed.
    const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties><Float v="1"/></properties>
    <classes>
      <cVGEA_Special_SpeedThreshold v="100"><SpeedThreshold v="1"/><AngleThreshold v="1"/></cVGEA_Special_SpeedThreshold>
    </classes>
  </desc>
  <cVGEA_Special_SpeedThreshold><SpeedThreshold v="100"/><AngleThreshold v="90"/></cVGEA_Special_SpeedThreshold>
</file>
)";
    cFixMemoryStream stream(text, std::strlen(text));
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    cObjectLoader loader;
    // The loaded object belongs to the test, which destroys it after the checks.
    cObject* object = loader.LoadFromStream(0, stream, nullptr);
    ASSERT_NE(object, nullptr);
    const auto* action = static_cast<const cVGEA_Special*>(object);
    EXPECT_FLOAT_EQ(action->SpeedThreshold, 27.777779f);
    EXPECT_FLOAT_EQ(action->AngleThreshold, 1.5707964f);
    EXPECT_EQ(action->ThresholdKind, cVGEA_Special::kSpeed);
    object->Destroy();
}

}  // namespace
