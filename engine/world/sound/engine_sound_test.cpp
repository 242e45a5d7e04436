// The engine sound component on a car entity: starting the engine, skids, suspending and the
// car's relative speed.

#include "engine/world/sound/car_sound_test_fixture.h"
#include "engine/world/sound/engine_layer.h"
#include "engine/world/sound/engine_skid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using EngineSounds = CarSoundTest;

// Runs once with each AutoStartEngine value on a rebuilt item list. At start of running the item
// is audible only when the engine starts by itself, and Start Engine must make it audible in both
// runs.
TEST_F(EngineSounds, ItemsWaitForStartEngineUnlessTheEngineStartsByItself)
{
    for (const bool autoStartEngine : {false, true}) {
        SCOPED_TRACE(autoStartEngine);
        engineSound->RunningItemBases.Clear();
        engineSound->AutoStartEngine = autoStartEngine;
        AddItem<cEngineItemBase>();
        cEntity* entity = Entity();
        EXPECT_EQ(Audible(SystemSound(entity)), autoStartEngine) << "at start of running";
        SendEvent(entity, kStartEngineEvent);
        EXPECT_TRUE(Audible(SystemSound(entity))) << "after Start Engine";
        EXPECT_TRUE(Item(entity).IsActive());
    }
}

TEST_F(EngineSounds, ASkidStartsOnceAndStopsTwoTenthsAfterTheLastSkidStop)
{
    AddItem<cEngineSkidBase>();
    cEntity* entity = Entity();
    SendEvent(entity, kStartEngineEvent);
    EXPECT_FALSE(Audible(SystemSound(entity))) << "activating a skid only makes it active";

    // Clearing the journal makes PlayCount count only the plays from here on.
    fmod_host::ClearJournal();
    SendEvent(entity, kSkidStartEvent);
    SendEvent(entity, kSkidStartEvent);
    EXPECT_EQ(PlayCount(), 1) << "a second Skid Start while skidding starts nothing";
    cSoundSystemSound* skid = SystemSound(entity);
    ASSERT_TRUE(Audible(skid));

    SendEvent(entity, kSkidStopEvent);
    // Six frames are 0.1 s, as the message below states, so one frame is 1/60 s.
    for (int frame = 0; frame < 6; ++frame)
        Frame(entity);
    // The stop cleared skidding, so this start is accepted; it cancels the countdown and finds the
    // loop still playing.
    SendEvent(entity, kSkidStartEvent);
    // Thirty more frames run well past the point where the cancelled stop would have fallen.
    for (int frame = 0; frame < 30; ++frame)
        Frame(entity);
    EXPECT_TRUE(Audible(skid)) << "a Skid Start 0.1 s after the stop cancels it";
    EXPECT_EQ(PlayCount(), 1) << "and resumes the loop that still plays";

    SendEvent(entity, kSkidStopEvent);
    // Eleven frames are about 0.183 s, short of the 0.2 s delay.
    for (int frame = 0; frame < 11; ++frame)
        Frame(entity);
    EXPECT_TRUE(Audible(skid)) << "before 0.2 s";
    // The next two frames span the 0.2 s mark, so the countdown has run out by the check.
    Frame(entity);
    Frame(entity);
    EXPECT_TRUE(skid->Paused) << "within a frame of 0.2 s after Skid Stop: the loop pauses";

    SendEvent(entity, kSkidStartEvent);
    EXPECT_FALSE(skid->Paused) << "the next skid resumes it";
}

TEST_F(EngineSounds, SuspendTwiceThenResumeOnceRestoresEveryItem)
{
    engineSound->AutoStartEngine = true;
    AddItem<cEngineItemBase>()->AutoStart = true;
    AddItem<cEngineItemBase>("sound/blip")->OnActivateMessageType = {7, 1};
    cEntity* entity = Entity();
    cEngineSound& component = EngineSound(entity);
    ASSERT_TRUE(Audible(SystemSound(entity, 0)));

    // Item 0 is audible because it has AutoStart, so its disable shows as a fade to stop.
    component.Suspend();
    EXPECT_EQ(SystemSound(entity, 0)->FadeMode, cSoundSystemSound::kFadeToStop) << "0.5 s fade";
    // Ends the sound at once, as if the fade had finished; the second Suspend then returns early
    // and leaves the state as it is.
    sound.StopSoundNow(SystemSound(entity, 0));
    component.Suspend();
    EXPECT_TRUE(component.IsSuspended());
    EXPECT_TRUE(Item(entity, 0).IsDisabled() && Item(entity, 1).IsDisabled());

    component.Resume();
    EXPECT_FALSE(component.IsSuspended());
    EXPECT_FALSE(Item(entity, 0).IsDisabled() || Item(entity, 1).IsDisabled());
    EXPECT_TRUE(Audible(SystemSound(entity, 0)));
    // Item 1 plays only on its message {7, 1}, so this checks that Resume left it able to answer.
    Send(entity, {7, 1});
    EXPECT_TRUE(Audible(SystemSound(entity, 1))) << "the message item answers again";
}

TEST_F(EngineSounds, QuieteningAnEntityLowersEveryItemOfItsEngineSound)
{
    engineSound->AutoStartEngine = true;
    AddItem<cEngineItemBase>()->AutoStart = true;
    AddItem<cEngineLayerBase>()->AutoStart = true;
    MakeCar();  // a second component, which the quietening skips
    cEntity* entity = Entity();
    ASSERT_TRUE(Audible(SystemSound(entity, 0)));

    QuietenEngineSounds(entity);
    // A null entity is a no-op.
    QuietenEngineSounds(nullptr);
    EXPECT_TRUE(Item(entity, 0).IsQuiet() && Item(entity, 1).IsQuiet());
    // Item 0 was at full volume, so quietening gives 1.0 x 0.4 = 0.4.
    EXPECT_FLOAT_EQ(SystemSound(entity, 0)->Volume, 0.4f) << "a playing item drops to 0.4 at once";
}

TEST_F(EngineSounds, TheRelativeSpeedIsTheSpeedOverTheReferenceAndZeroForAStandingCar)
{
    MakeCar();
    auto* layer = AddItem<cEngineLayerBase>();
    layer->AutoStart = true;
    const struct {
        float squaredReference;
        float3 velocity;
        float reference;
        float relative;
    } cases[] = {
        {100.0f, {0, 0, 0}, 10.0f, 0.0f},
        {100.0f, {3, 0, 4}, 10.0f, 0.5f},
        {0.0f, {0, 0, 0}, 1.0f, 0.0f},    // no reference speed: 1, never a division by 0
        {0.0f, {3, 0, 4}, 1.0f, 5.0f},
        {-4.0f, {0, 0, 0}, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.squaredReference);
        // Entity(false) is followed by explicit OnGameStart and StartRunning calls, so the car's
        // values are set before the start of running reads the reference.
        cEntity* entity = Entity(false);
        Car(entity).squaredReferenceSpeed = c.squaredReference;
        Car(entity).velocity = c.velocity;
        entity->OnGameStart();
        entity->StartRunning();
        Frame(entity);
        EXPECT_FLOAT_EQ(EngineSound(entity).SpeedReference(), c.reference);
        // A velocity of (3, 0, 4) at squared reference 100 gives 5 / 10 = 0.5. At a squared
        // reference of 0 or -4 the reference stays 1, and the same velocity gives 5.
        EXPECT_FLOAT_EQ(static_cast<cEngineLayer&>(Item(entity)).CurrentSpeedRel, c.relative);
    }
}

TEST_F(EngineSounds, AnEntityWithoutACarStandsStillAndIsNoPlayer)
{
    auto* layer = AddItem<cEngineLayerBase>();
    layer->AutoStart = true;
    cEntity* entity = Entity();
    // With no car the frame velocity is zero, so the relative speed is 0 over the default
    // reference 1.
    Frame(entity);
    EXPECT_FLOAT_EQ(EngineSound(entity).SpeedReference(), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<cEngineLayer&>(Item(entity)).CurrentSpeedRel, 0.0f);
}

TEST_F(EngineSounds, TheTemplateSubscribesTheUpdateAndTheGameEventsOnStart)
{
    AddItem<cEngineItemBase>()->OnActivateMessageType = {7, 1};
    Entity(false);
    int32_t records = 0;
    // Counts, across every bucket of the handler map, the records whose key matches one of the
    // three game events or the item's message type; a total of four means each key got exactly one
    // handler.
    for (const cMessageType& key :
         {RaceEventKey(kSkidStartEvent), RaceEventKey(kSkidStopEvent), RaceEventKey(kStartEngineEvent), cMessageType{7, 1}}) {
        ASSERT_TRUE(IsMessageTypeSet(key));
        const cHashMap<EntityMessageHandler>& handlers = entityBase->MessageHandlers();
        for (int32_t bucket = 0; bucket < handlers.BucketCount(); ++bucket)
            for (int32_t i = 0; i < handlers.Bucket(bucket).Count(); ++i)
                records += handlers.Bucket(bucket)[i].key == key ? 1 : 0;
    }
    EXPECT_EQ(records, 4);
    int32_t callbacks = 0;
    for (int32_t phase = 0; phase < entityBase->UpdatePhases().PhaseCount(); ++phase)
        callbacks += int32_t(entityBase->UpdatePhases().Phase(phase).size());
    EXPECT_EQ(callbacks, entityBase->UpdatePhases().PhaseCount()) << "every frame";
}

}  // namespace
