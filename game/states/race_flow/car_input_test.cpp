/*
 * Tests SplitScreenSfxVolume as a table and through a PreStartRevStep with four local slots, then
 * SwitchCameraOnPress through a fixture with one CAR_CONTROL context on controller slot 0 and two
 * cars. PlayerSlots swaps the player settings' slots for the test's own and puts the old ones back
 * when destroyed. The fixture declares its slots first, so they are in place before SetUp and
 * restored only after every other member is gone.
 */
#include "game/states/race_flow/car_input.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_system_fmod.h"
#include "game/app/entity_database.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/race/camera_parameters.h"
#include "game/race/car_body.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/countdown_steps.h"
#include "game/states/race_flow/race_input_steps.h"
#include "game/ui/base/game_input_names.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The local player slots of the test, the slots found before them put back afterwards.
class PlayerSlots {
public:
    // m_saved is initialised from m_settings, which works only because m_settings is declared
    // before it; the old slots are copied before the new ones are moved in.
    explicit PlayerSlots(std::vector<PlayerSlot> slots)
        : m_settings(*PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName))), m_saved(m_settings.Slots)
    {
        m_settings.Slots = std::move(slots);
    }
    ~PlayerSlots() { m_settings.Slots = m_saved; }

private:
    PlayerSettingsSystem& m_settings;
    std::vector<PlayerSlot> m_saved;
};

// The test's slots hold only a player key and a local player index, which the tests use as the
// index of the view whose switch flips.
PlayerSlot Slot(uint32_t playerKey, uint8_t view)
{
    PlayerSlot slot;
    slot.playerKey = playerKey;
    slot.localPlayerIndex = view;
    return slot;
}

TEST(SplitScreenSfxVolume, TwoToFourLocalPlayersLowerTheEffects)
{
    const struct {
        int32_t players;
        std::optional<float> volume;
    } cases[] = {{0, std::nullopt}, {1, std::nullopt}, {2, 0.5f}, {3, 0.33f}, {4, 0.25f}, {5, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(SplitScreenSfxVolume(c.players), c.volume) << c.players;
}

// With four slots and an empty entity database the step revs no car, and Execute only sets the
// sound-effect volume: both effect groups fall to 0.25 while the music group stays at 1.
TEST(SplitScreenSfxVolume, AFourPlayerCountdownPlaysTheEffectsAtAQuarter)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cGlobalObjectManager globals;
    cSoundSystem_FMOD sound;
    globals.MarkMemberOwned();
    sound.MarkMemberOwned();
    fmod_host::ResetHost();
    fmod_host::SetClock(&fmod_test::TestClock);
    globals.Init();
    sound.Init();
    // The groups are pushed in this order, so indexes 0, 1 and 2 below are music, sfx and sfxcars.
    for (const char* name : {"music", "sfx", "sfxcars"}) {
        auto* group = new cSoundSystemChannelGroup_FMOD;
        group->SetName(cString(name));
        sound.ChannelGroups.PushBack(group);
    }
    EntityDatabase::Get().Clear();
    const PlayerSlots slots({Slot(1, 0), Slot(2, 1), Slot(3, 2), Slot(4, 3)});
    GameState state;
    PreStartRevStep step(state);
    step.Execute();
    EXPECT_FLOAT_EQ(sound.ChannelGroups[0]->GetVolume(), 1.0f) << "music";
    EXPECT_FLOAT_EQ(sound.ChannelGroups[1]->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.ChannelGroups[2]->GetVolume(), 0.25f);
    sound.Shutdown();
    fmod_host::ResetHost();
}

// Cars 200 (the current profile's player, view 2) and 300 (no slot: the first slot's view 0).
class SwitchCameraTest : public ::testing::Test {
protected:
    // Both switch arrays start all false here and in TearDown, so each test counts flips from
    // zero; player 200 goes into the stats recorder so that car 200's player is the current
    // profile's.
    void SetUp() override
    {
        parameters.MarkMemberOwned();
        AddRaceInputContexts(controllers);
        context = controllers.FindContext(0, input_name::kCarControl);
        ASSERT_NE(context, nullptr);
        EntityDatabase::Get().Clear();
        current = EntityDatabase::Get().CreateBody<CarBody>(200);
        other = EntityDatabase::Get().CreateBody<CarBody>(300);
        GameStatsRecorder::Get().Clear();
        GameStatsRecorder::Get().AddPlayer(200);
        std::fill_n(cCameraParameters::AlternateViewSwitches(), cCameraParameters::kPlayers, false);
    }
    void TearDown() override
    {
        EntityDatabase::Get().Clear();
        GameStatsRecorder::Get().Clear();
        std::fill_n(cCameraParameters::AlternateViewSwitches(), cCameraParameters::kPlayers, false);
    }

    // The button's new value; `settled`: the context's last update saw it already.
    void SetButton(float value, bool settled)
    {
        context->SetInputValue(input_name::kSwitchCamera, value);
        if (!settled)
            return;
        // Clearing every control's changed flag makes the value read as held, and
        // SwitchCameraOnPress acts only on a value that is down and changed.
        for (const InputContext::Action& action : context->InputActions())
            action.control->ClearChanged();
    }
    static std::vector<bool> Switches()
    {
        const bool* switches = cCameraParameters::AlternateViewSwitches();
        return std::vector<bool>(switches, switches + cCameraParameters::kPlayers);
    }

    // Car 200 is in the second slot, so its view is 2; player 100 holds view 0, the view a car
    // without a slot falls back to.
    const PlayerSlots slots{{Slot(100, 0), Slot(200, 2)}};
    ControllerManager controllers;
    std::shared_ptr<InputContext> context;
    cCameraParameters parameters;
    std::shared_ptr<CarBody> current;
    std::shared_ptr<CarBody> other;
};

// Trace: the fresh press flips switch 2 and the parameters' own switch; holding and releasing flip
// nothing; the next fresh press flips both back to false.
TEST_F(SwitchCameraTest, AFreshPressFlipsTheViewOfTheCarsPlayerOnce)
{
    SetButton(1.0f, false);
    SwitchCameraOnPress(context.get(), *current);
    EXPECT_EQ(Switches(), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(parameters.alternateViewPlayer0) << "the current profile's player";

    SetButton(1.0f, true);     // held
    SwitchCameraOnPress(context.get(), *current);
    EXPECT_EQ(Switches(), (std::vector<bool>{false, false, true, false}));
    SetButton(0.0f, false);    // released
    SwitchCameraOnPress(context.get(), *current);
    EXPECT_TRUE(parameters.alternateViewPlayer0);

    SetButton(1.0f, false);
    SwitchCameraOnPress(context.get(), *current);
    EXPECT_EQ(Switches(), (std::vector<bool>(4, false)));
    EXPECT_FALSE(parameters.alternateViewPlayer0);
}

// Car 300 has no slot, so the first slot's view 0 flips, and the parameters' switch stays because
// car 300 is not the current profile's player; a null context changes nothing.
TEST_F(SwitchCameraTest, ACarWithoutASlotSwitchesTheFirstSlotsViewAndNoContextNothing)
{
    SetButton(1.0f, false);
    SwitchCameraOnPress(context.get(), *other);
    EXPECT_EQ(Switches(), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(parameters.alternateViewPlayer0) << "not the current profile's player";
    SwitchCameraOnPress(nullptr, *current);
    EXPECT_EQ(Switches(), (std::vector<bool>{true, false, false, false}));
}

}  // namespace
