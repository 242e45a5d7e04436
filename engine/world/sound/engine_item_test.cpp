// Event-triggered car sound items on a car entity: message types, the limiter's gate, pausing
// or stopping, quiet and disabled items.

#include "engine/core/math/mat4x3.h"
#include "engine/world/sound/activation_limiters.h"
#include "engine/world/sound/car_sound_test_fixture.h"

#include <gtest/gtest.h>

namespace {

// Both words of each key are not -1, so both keys count as set. They differ only in their second
// word.
constexpr cMessageType kOn = {7, 1};
constexpr cMessageType kOff = {7, 2};

class EngineItems : public CarSoundTest {
protected:
    // A height limiter "In Range" (0, 10) on the item.
    static void LimitHeight(cEngineItemBase* item)
    {
        // The limiter is installed through the reflected property, so the template owns it and its
        // destructor destroys it.
        auto* limiter = static_cast<cActivatorSoundEventBase*>(cClassRecord::CreateInstance(cASE_HeightLimiter::Class(), 0));
        limiter->MinMaxRange = {0.0f, 10.0f};
        limiter->Relation = ecRelation::kInRange;
        item->GetClass()->Properties().FindProperty("ActivationEvent")->SetObject(item, -1, limiter);
    }
    // Only the translation column is set, and that is the part WorldPosition reads. The height
    // goes on the y axis.
    static void MoveTo(cEntity* entity, float height)
    {
        mat4x3 matrix = kMat4x3Identity;
        Mat4x3SetColumn(matrix, 3, float3{0.0f, height, 0.0f});
        entity->SetMatrix(matrix);
    }
};

TEST_F(EngineItems, MessageTypesStartAndStopTheSoundAndPauseALoopUnderPauseOnStop)
{
    const struct {
        const char* sound;
        bool pauseOnStop;
        bool pausedAfterStop;   // else stopped
    } cases[] = {
        {"sound/engine", true, true},
        {"sound/engine", false, false},
        {"sound/blip", true, false},   // not looped: stopped even under PauseOnStop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        SCOPED_TRACE(c.pauseOnStop);
        // Clearing the items keeps each case down to one item, at index 0.
        engineSound->RunningItemBases.Clear();
        auto* item = AddItem<cEngineItemBase>(c.sound);
        item->OnActivateMessageType = kOn;
        item->OnDeactivateMessageType = kOff;
        item->PauseOnStop = c.pauseOnStop;
        cEntity* entity = Entity();
        // The item is active without AutoStart because Restart counts a set activation type.
        EXPECT_TRUE(Item(entity).IsActive()) << "an activation type makes the item active";
        EXPECT_FALSE(Audible(SystemSound(entity))) << "nothing plays before the message";

        Send(entity, kOn);
        ASSERT_NE(SystemSound(entity), nullptr);
        EXPECT_TRUE(Audible(SystemSound(entity)));
        EXPECT_TRUE(Item(entity).IsTriggered());
        // A GlobalPitchModifier of 1.0 times the default 44100 Hz gives 44100.
        EXPECT_FLOAT_EQ(SystemSound(entity)->Frequency, 44100.0f) << "GlobalPitchModifier x the base frequency";

        Send(entity, kOff);
        EXPECT_FALSE(Item(entity).IsTriggered());
        // A paused loop stays Playing with Paused set. A stopped sound has both false.
        EXPECT_EQ(SystemSound(entity)->Playing, c.pausedAfterStop);
        EXPECT_EQ(SystemSound(entity)->Paused, c.pausedAfterStop);
    }
}

TEST_F(EngineItems, ItemsOfOneTemplateShareOneSubscriptionPerKey)
{
    // The two activation keys and the one deactivation key are all kOn, so together they leave a
    // single registered key.
    for (int i = 0; i < 2; ++i)
        AddItem<cEngineItemBase>()->OnActivateMessageType = kOn;
    AddItem<cEngineItemBase>()->OnDeactivateMessageType = kOn;
    cEntity* entity = Entity();
    EXPECT_EQ(engineSound->MessageKeys().Count(), 1);
    // A new key gets the next index, 1, while kOn keeps index 0.
    EXPECT_EQ(engineSound->RegisterMessageKey(kOff), 1);
    EXPECT_EQ(engineSound->RegisterMessageKey(kOn), 0) << "a known key keeps its place";
    Send(entity, kOn);
    EXPECT_TRUE(Item(entity, 0).IsTriggered()) << "the one handler reaches every item";
    EXPECT_TRUE(Item(entity, 1).IsTriggered());
    EXPECT_TRUE(Audible(SystemSound(entity, 1)));
}

TEST_F(EngineItems, ALimiterWithoutMessageTypesPlaysAndPausesOnItsChangesOnly)
{
    auto* item = AddItem<cEngineItemBase>();
    item->AutoStart = true;
    LimitHeight(item);
    cEntity* entity = Entity();
    // At height 20 the limiter is out of range. Its false result equals the initial false, so it
    // is not a change and AutoStart's refused start stays silent.
    MoveTo(entity, 20.0f);
    Frame(entity);
    EXPECT_FALSE(Audible(SystemSound(entity))) << "the limiter holds AutoStart back";

    MoveTo(entity, 5.0f);
    Frame(entity);
    ASSERT_NE(SystemSound(entity), nullptr);
    EXPECT_TRUE(Audible(SystemSound(entity)));

    // The sound is ended from outside. On the next frame the limiter is still true, which is no
    // change, so nothing replays it.
    sound.StopSoundNow(SystemSound(entity));
    Frame(entity);
    EXPECT_FALSE(SystemSound(entity)->Playing) << "a result that stays true does not restart an ended sound";

    Frame(entity);
    // Leaving the range is a change to false and entering it again is a change to true, so the
    // sound plays anew. Leaving once more pauses the loop, because PauseOnStop defaults to true.
    MoveTo(entity, 30.0f);
    Frame(entity);
    MoveTo(entity, 5.0f);
    Frame(entity);
    EXPECT_TRUE(Audible(SystemSound(entity))) << "back in range: played again";
    MoveTo(entity, 30.0f);
    Frame(entity);
    EXPECT_TRUE(SystemSound(entity)->Paused) << "out of range: a loop pauses";
}

TEST_F(EngineItems, WithAnActivationTypeTheLimiterWaitsForTheMessage)
{
    auto* item = AddItem<cEngineItemBase>();
    item->OnActivateMessageType = kOn;
    LimitHeight(item);
    cEntity* entity = Entity();
    MoveTo(entity, 20.0f);
    Frame(entity);
    // Entering the range is a change, but with an activation type a true result does not set the
    // trigger.
    MoveTo(entity, 5.0f);
    Frame(entity);
    EXPECT_FALSE(Audible(SystemSound(entity))) << "in range, but not triggered";

    MoveTo(entity, 20.0f);
    Frame(entity);
    // The message sets the trigger, but StartPlaying refuses while the last limiter result is
    // false. Entering the range afterwards then plays the sound.
    Send(entity, kOn);
    EXPECT_FALSE(Audible(SystemSound(entity))) << "triggered, but the limiter says no";
    MoveTo(entity, 5.0f);
    Frame(entity);
    ASSERT_NE(SystemSound(entity), nullptr);
    EXPECT_TRUE(Audible(SystemSound(entity)));
}

TEST_F(EngineItems, AQuietItemPlaysAtFourTenthsAndEnableKeepsItQuiet)
{
    AddItem<cEngineItemBase>()->AutoStart = true;
    cEntity* entity = Entity();
    ASSERT_NE(SystemSound(entity), nullptr);
    EXPECT_FLOAT_EQ(SystemSound(entity)->Volume, 1.0f);
    // The volume drops to 0.4 at once.
    Item(entity).Quieten();
    EXPECT_TRUE(Item(entity).IsQuiet());
    EXPECT_FLOAT_EQ(SystemSound(entity)->Volume, 0.4f);
    // Disable fades the sound out and Enable restarts it through AutoStart. m_quiet survives both,
    // so the sound comes back at 0.4.
    Item(entity).Disable();
    Item(entity).Enable();
    EXPECT_TRUE(Item(entity).IsQuiet());
    EXPECT_FLOAT_EQ(SystemSound(entity)->Volume, 0.4f) << "played again at 0.4";
}

TEST_F(EngineItems, ADisabledItemStaysSilentUntilEnabled)
{
    auto* item = AddItem<cEngineItemBase>();
    item->AutoStart = true;
    item->OnActivateMessageType = kOn;
    cEntity* entity = Entity();
    cSoundSystemSound* system = SystemSound(entity);
    ASSERT_TRUE(Audible(system));

    Item(entity).Disable();
    // The second Disable runs on a sound that has already ended. The message, the frame and a
    // direct StartPlaying are all blocked by the disabled flag.
    EXPECT_EQ(system->FadeMode, cSoundSystemSound::kFadeToStop) << "stopped with a fade";
    sound.StopSoundNow(system);
    Item(entity).Disable();
    EXPECT_TRUE(Item(entity).IsDisabled()) << "a second Disable keeps it disabled";
    Send(entity, kOn);
    Frame(entity);
    Item(entity).StartPlaying();
    EXPECT_FALSE(system->Playing) << "messages, updates and StartPlaying do nothing";

    // Enable clears the flag before Restart, so AutoStart's StartPlaying gets through.
    Item(entity).Enable();
    EXPECT_FALSE(Item(entity).IsDisabled());
    EXPECT_TRUE(Audible(system)) << "Enable restarts: AutoStart plays";
}

TEST_F(EngineItems, APlayerCarUsesThePlayerSoundOnlyWithUsePlayerSound)
{
    MakeCar();
    for (const bool usePlayerSound : {false, true}) {
        SCOPED_TRACE(usePlayerSound);
        engineSound->RunningItemBases.Clear();
        auto* item = AddItem<cEngineItemBase>();
        auto* playerSound = static_cast<cGLSoundBase*>(cClassRecord::CreateInstance(cGLSoundBase::Class(), 0));
        playerSound->SetName(cString("sound/blip"));
        item->GetClass()->Properties().FindProperty("PlayerSoundBase")->SetObject(item, -1, playerSound);
        item->UsePlayerSound = usePlayerSound;
        cEntity* entity = Entity(false);
        // The car is marked as a player car before OnGameStart and StartRunning, so SelectedSound
        // sees the flag when the running item is checked.
        Car(entity).playerCar = true;
        entity->OnGameStart();
        entity->StartRunning();
        cEngineItem& running = Item(entity);
        EXPECT_EQ(running.SelectedSound(), usePlayerSound ? running.PlayerSound : running.Sound);
    }
}

}  // namespace
