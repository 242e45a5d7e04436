// The car visual component of the sample cars: the brake, high-speed brake and boost events,
// raised when their state flips, the elimination threat of the last car and its fade, and the
// multiplayer events of car loading.

#include "engine/core/messages/message_server.h"
#include "engine/world/entity/entity.h"
#include "game/frontend/player_settings_system.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_assembly.h"
#include "game/race/game_events.h"
#include "game/race/systems/car_component.h"
#include "game/race/systems/progress_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/game_state.h"
#include "tests/race/race_test_fixture.h"

#include <vector>

namespace {

// A function-local static, so one list lives for the whole program and is shared by the free
// subscriber and the fixture; each reader clears it first, because earlier tests leave their
// events in it.
std::vector<int32_t>& VisualEvents()
{
    static std::vector<int32_t> events;
    return events;
}

// Subscribed to every game event key. It records the b part of the message type, which the tests
// compare with the integer codes from EventCodes.
void RecordVisualEvent(cObject*, const cMessage& message) { VisualEvents().push_back(message.type.b); }

// Keeps the given order, so an expectation such as {kBrakeOn, kHighSpeedBrakeOn} also requires the
// brake event to be recorded first.
std::vector<int32_t> EventCodes(std::initializer_list<GameEvent> events)
{
    std::vector<int32_t> codes;
    for (const GameEvent event : events)
        codes.push_back(int32_t(event));
    return codes;
}

class CarVisualTest : public RaceTest {
protected:
    // Three computer cars of a race of the mode, started.
    void StartRaceOfMode(uint32_t mode)
    {
        RaceSettings settings;
        settings.raceMode = mode;
        EnterRace(settings);
        ASSERT_EQ(driver->SetUpRace({"lightning", "lightning", "lightning"}, 0), 3);
        driver->StartRace();
        // Subscribing only after StartRace keeps the events of car loading and the start out of
        // the record. The clear then drops anything left from before.
        for (int32_t code = 0; code < kGameEventCount; ++code)
            messages.Subscribe(&game, &RecordVisualEvent, GameEventKey(GameEvent(code)));
        VisualEvents().clear();
    }

    // Scans the chassis entity's components by slot and returns the first cZNTCarComponent. It
    // gives null when the car has no engine entity or carries no such component.
    static cZNTCarComponent* VisualOf(const CarBody& car)
    {
        cEntity* entity = car.EngineEntity();
        for (int32_t slot = 0; entity != nullptr && slot < entity->ComponentCount(); ++slot)
            if (auto* component = dynamic_cast<cZNTCarComponent*>(entity->ComponentAt(slot)))
                return component;
        return nullptr;
    }

    static RaceData& Data()
    {
        // Reaches the race data through the GameState registered under that name. The tests write
        // the elimination fields here before each update.
        return *dynamic_cast<GameState*>(GameSystem::Instance()->States().GetState(StringHash("GameState")).get())
                    ->GetRaceData();
    }

    // Runs one update and returns the events it raised.
    static std::vector<int32_t> Update(cZNTCarComponent& visual, float dt = 1.0f / 60.0f)
    {
        // Clearing first makes the returned copy hold only this update's events. dt defaults to
        // one frame at 60 frames per second.
        VisualEvents().clear();
        visual.OnUpdate(dt);
        return VisualEvents();
    }
};

TEST_F(CarVisualTest, BrakeAndBoostRaiseTheirEventsOnFlipsAndHardBrakingAtSpeedRepeatsAboutOnceASecond)
{
    StartRaceOfMode(kRaceModeStandard);
    CarBody& car = driver->Car(0);
    cZNTCarComponent* visual = VisualOf(car);
    ASSERT_NE(visual, nullptr) << "the sample chassis carries the component";
    ASSERT_EQ(visual->Car(), &car) << "bound by car loading";
    // A first update lets the component take up the car's current state, so later updates report
    // only the flips the test makes. Its events are dropped by the next clear.
    Update(*visual);

    using E = GameEvent;
    // At rest the car is below highSpeedBrakeSpeed, so braking raises only kBrakeOn. Even a 2 s
    // update with the brake still held raises nothing more.
    car.vehicleRecord->linearVelocity = {};
    car.control.brake = 1.0f;
    EXPECT_EQ(Update(*visual), EventCodes({E::kBrakeOn})) << "slow: no timer";
    EXPECT_TRUE(Update(*visual, 2.0f).empty());
    car.control.brake = 0.0f;
    EXPECT_EQ(Update(*visual), EventCodes({E::kBrakeOff}));

    // One above the threshold. With the brake at 0.5, the first half-second update raises both
    // events. The next two half-second updates use up the second, and the later of them forces
    // kBrakeOff for one update before the pair comes again.
    const float fast = car.highSpeedBrakeSpeed + 1.0f;
    car.vehicleRecord->linearVelocity = {0.0f, 0.0f, fast};
    car.control.brake = 0.5f;
    EXPECT_EQ(Update(*visual, 0.5f), EventCodes({E::kBrakeOn, E::kHighSpeedBrakeOn}));
    EXPECT_TRUE(Update(*visual, 0.5f).empty()) << "half the second left";
    EXPECT_EQ(Update(*visual, 0.5f), EventCodes({E::kBrakeOff})) << "the timer forces one frame off";
    EXPECT_EQ(Update(*visual, 0.5f), EventCodes({E::kBrakeOn, E::kHighSpeedBrakeOn}));
    car.control.brake = 0.0f;
    EXPECT_EQ(Update(*visual, 0.5f), EventCodes({E::kBrakeOff}));

    car.boostFlag = 1;
    EXPECT_EQ(Update(*visual), EventCodes({E::kBoostOn}));
    car.boostFlag = 0;
    // With the flag cleared but boostTime still above zero the boost counts as on, so kBoostOff
    // waits until boostTime reaches 0.
    car.boostTime = 0.5f;
    EXPECT_TRUE(Update(*visual).empty()) << "a boost still lasting";
    car.boostTime = 0.0f;
    EXPECT_EQ(Update(*visual), EventCodes({E::kBoostOff}));

    // A disabled component reports nothing, even though the flag would turn the boost, which was
    // off, back on.
    visual->SetDisabled(true);
    car.boostFlag = 1;
    EXPECT_TRUE(Update(*visual).empty()) << "disabled";
}

// The threat follows the car's race position; the fade follows the car that the race record
// names, which the elimination rules name (on a machine that follows the session's host, the car
// the host names, which need not be this machine's last).
TEST_F(CarVisualTest, TheLastCarOfAnEliminationIsThreatenedAndTheNamedCarFadesWithTheFraction)
{
    StartRaceOfMode(kRaceModeElimination);
    CarBody& car = driver->Car(0);
    const uint32_t other = driver->Car(1).Id();
    cZNTCarComponent& visual = *VisualOf(car);
    ASSERT_EQ(GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName))->Entries().size(), 3u);
    Data().eliminationActive = 1;
    using E = GameEvent;
    // Position 2 is the last of the three cars. The alpha equals the fraction only when this car
    // is named, regardless of the threat, as the steps at position 1 show.
    const struct {
        int32_t position;
        float fraction;
        bool named;   // this car fades, or another
        std::vector<int32_t> events;
        float alpha;
    } steps[] = {
        {0, 0.5f, false, {}, 1.0f},                                   // first place is never threatened
        {2, 1.0f, true, EventCodes({E::kEliminationThreatOn}), 1.0f},  // threatened, not fading
        {2, 0.8f, true, {}, 0.8f},
        {2, 0.6f, false, {}, 1.0f},                                   // last, but another car goes
        {1, 0.6f, true, EventCodes({E::kEliminationThreatOff}), 0.6f}, // not last, but this car goes
        {1, 0.6f, false, {}, 1.0f},                                   // back to opaque at once
        {2, 0.4f, true, EventCodes({E::kEliminationThreatOn}), 0.4f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.position);
        car.racePosition = step.position;
        Data().eliminationFraction = step.fraction;
        Data().eliminationFadingCar = step.named ? car.Id() : other;
        EXPECT_EQ(Update(visual), step.events);
        EXPECT_EQ(visual.Alpha(), step.alpha);
        // The same alpha goes as a byte into the fourth channel of the model colour of the chassis
        // and of every wheel; for example, 1.0 gives 255.
        const uint8_t byte = uint8_t(step.alpha * 255.0f);
        EXPECT_EQ(car.EngineEntity()->GetModelColor().channel[3], byte);
        for (int32_t wheel = 0; wheel < CarBody::kWheelCount; ++wheel)
            EXPECT_EQ(GetWheelEntity(car, wheel)->GetModelColor().channel[3], byte) << wheel;
    }

    // Turning elimination off raises no threat-off event, even though the last step left the
    // threat on, and the car returns to full opacity.
    Data().eliminationActive = 0;
    EXPECT_EQ(Update(visual), std::vector<int32_t>{}) << "no elimination running: nothing to report";
    EXPECT_EQ(visual.Alpha(), 1.0f);
}

TEST_F(CarVisualTest, OutsideEliminationRacesTheCarStaysOpaque)
{
    StartRaceOfMode(kRaceModeStandard);
    CarBody& car = driver->Car(2);
    cZNTCarComponent& visual = *VisualOf(car);
    Data().eliminationActive = 1;
    Data().eliminationFraction = 0.3f;
    Data().eliminationFadingCar = car.Id();
    car.racePosition = 2;
    EXPECT_TRUE(Update(visual).empty());
    EXPECT_EQ(visual.Alpha(), 1.0f);
    // The whole model colour stays kColorWhite, not only its alpha, though the race data names
    // this last-placed car with fraction 0.3.
    EXPECT_EQ(car.EngineEntity()->GetModelColor(), kColorWhite);
}

TEST_F(CarVisualTest, BindingRaisesTheMultiplayerEventOfTheCarsSlotOnlyWithSeveralSlots)
{
    StartRaceOfMode(kRaceModeStandard);
    CarBody& car = driver->Car(1);
    cZNTCarComponent& visual = *VisualOf(car);
    auto* players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    ASSERT_NE(players, nullptr);
    // Slots are matched to the car by playerKey, here its entity id. The slot's localPlayerIndex
    // picks the event, with 2 giving kMultiPlayer3.
    const uint32_t key = car.Entity().GetId();
    auto slot = [](uint32_t playerKey, uint8_t localPlayerIndex) {
        PlayerSlot made;
        made.playerKey = playerKey;
        made.localPlayerIndex = localPlayerIndex;
        return made;
    };
    const struct {
        std::vector<PlayerSlot> slots;
        std::vector<int32_t> events;
    } cases[] = {
        {{slot(key, 2)}, {}},
        {{slot(key + 100, 0), slot(key, 2)}, EventCodes({GameEvent::kMultiPlayer3})},
        {{slot(key + 100, 0), slot(key + 200, 1)}, {}},
    };
    // Each case rebinds the same car. One slot raises nothing even when it is the car's, two slots
    // raise the event of the car's slot, and two slots that do not name the car raise nothing.
    for (const auto& c : cases) {
        players->Slots = c.slots;
        VisualEvents().clear();
        BindCarVisual(car, visual);
        EXPECT_EQ(VisualEvents(), c.events) << c.slots.size() << " slots";
    }
    players->Slots.clear();
}

}  // namespace
