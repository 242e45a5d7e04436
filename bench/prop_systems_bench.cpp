// The race tick's twelve system updates and the two indicator updates for 8 cars and 300 props
// (cones, tyres, oil, water and exploding barrels), with 50 barrel messages posted every tick,
// against popping the same messages from their queues without handling them. The ratio is what
// the prop gameplay, pit and health systems cost beyond draining their queues.

#include "bench/bench_ratio.h"
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/physics/handling/car_handler_component_system.h"
#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/car_body.h"
#include "game/race/systems/exploding_barrel_entity_system.h"
#include "game/race/systems/firework_system.h"
#include "game/race/systems/health_component_system.h"
#include "game/race/systems/hot_spot_indicator_system.h"
#include "game/race/systems/indicator_system.h"
#include "game/race/systems/joker_update_system.h"
#include "game/race/systems/oil_barrel_entity_system.h"
#include "game/race/systems/pit_stop_indicator_system.h"
#include "game/race/systems/race_tick_updates.h"
#include "game/race/systems/tyre_analysis_system.h"
#include "game/race/systems/water_barrel_entity_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCars = 8;
constexpr uint32_t kFirstCar = 1000;
constexpr uint32_t kFirstProp = 5000;
// The 300 prop ids are assigned in this order from 5000: cones 5000-5119, tyres 5120-5219, oil
// 5220-5249, water 5250-5279, exploding 5280-5299.
constexpr int kCones = 120, kTyres = 100, kOilBarrels = 30, kWaterBarrels = 30, kExplodingBarrels = 20;
constexpr int kMessagesPerTick = 50;
constexpr uint32_t kPit = StringHash("collision_pit");
constexpr uint32_t kTarmac = StringHash("collision_tarmac");

// The id advances by count, so successive calls get contiguous blocks.
template <class Body>
void AddProps(uint32_t& id, int count)
{
    for (int i = 0; i < count; ++i)
        EntityDatabase::Get().CreateBody<Body>(id++);
}

void BuildRace(std::vector<VehicleComponentData>& vehicles)
{
    for (int c = 0; c < kCars; ++c) {
        auto car = EntityDatabase::Get().CreateBody<CarBody>(kFirstCar + uint32_t(c));
        // Every car starts at 1000 health, and the tick loop restores that value.
        vehicles[size_t(c)].maxHealth = vehicles[size_t(c)].health = 1000;
        vehicles[size_t(c)].damageFactor = 1.0f;
        car->vehicleRecord = &vehicles[size_t(c)];
    }
    uint32_t id = kFirstProp;
    AddProps<ConeEntityType>(id, kCones);
    AddProps<TyreEntityType>(id, kTyres);
    AddProps<OilBarrelEntityType>(id, kOilBarrels);
    AddProps<WaterBarrelEntityType>(id, kWaterBarrels);
    AddProps<ExplodingBarrelEntityType>(id, kExplodingBarrels);
    // Half the cones are knocked and fade.
    for (ConeEntityType& cone : EntityDatabase::Get().ActiveBodies<ConeEntityType>())
        if (cone.Id() % 2)
            cone.Knock(cone.Id());
}

void InstallSystems()
{
    // Every id maps to material 1; the oil and water barrel systems are given this lookup.
    const auto noMaterial = [](uint32_t) -> uint16_t { return 1; };
    AddGameSystem(StringHash(CarHandlerComponentSystem::kName), std::make_shared<CarHandlerComponentSystem>());
    AddGameSystem(StringHash(TyreAnalysisSystem::kName), std::make_shared<TyreAnalysisSystem>());
    AddGameSystem(StringHash(HealthComponentSystem::kName), std::make_shared<HealthComponentSystem>());
    AddGameSystem(StringHash(CarLightComponentSystem::kName), std::make_shared<CarLightComponentSystem>());
    // Three IndicatorSystem instances are registered under different names.
    for (const char* name : {IndicatorSystem::kPlayerName, IndicatorSystem::kExplodingBarrelName, IndicatorSystem::kLightName})
        AddGameSystem(StringHash(name), std::make_shared<IndicatorSystem>());
    AddGameSystem(StringHash(FireworkSystem::kName), std::make_shared<FireworkSystem>());
    AddGameSystem(StringHash(OilBarrelEntitySystem::kName), std::make_shared<OilBarrelEntitySystem>(noMaterial));
    AddGameSystem(StringHash(ExplodingBarrelEntitySystem::kName), std::make_shared<ExplodingBarrelEntitySystem>());
    AddGameSystem(StringHash(WaterBarrelEntitySystem::kName), std::make_shared<WaterBarrelEntitySystem>(noMaterial));
    AddGameSystem(StringHash(JokerUpdateSystem::kName), std::make_shared<JokerUpdateSystem>());
    AddGameSystem(StringHash(PitStopIndicatorSystem::kName), std::make_shared<PitStopIndicatorSystem>());
    AddGameSystem(StringHash(HotSpotIndicatorSystem::kName), std::make_shared<HotSpotIndicatorSystem>());
}

// One tick's messages: barrel hits and spill entries and exits, blast damage, impacts and pit
// wheels, spread over the cars and barrels.
void PostTickMessages(int tick)
{
    // The first id of each barrel block follows from the counts above: oil 5220, water 5250,
    // exploding 5280.
    const uint32_t oil = kFirstProp + kCones + kTyres;
    const uint32_t water = oil + kOilBarrels;
    const uint32_t exploding = water + kWaterBarrels;
    for (int m = 0; m < kMessagesPerTick; ++m) {
        // The target car rotates with tick + m, so every car gets messages each tick.
        const uint32_t car = kFirstCar + uint32_t((tick + m) % kCars);
        // m % 5 picks the kind, ten messages of each per tick; the last kind also posts a health
        // change, so 60 posts go out per tick.
        switch (m % 5) {
        case 0:
            PostMessage(GetOilBarrelChangeMessageQueue(),
                        std::make_shared<OilBarrelChangeMessage>(m % 2 ? oil + uint32_t(m % kOilBarrels) : car, 1 + m % 2));
            break;
        case 1:
            PostMessage(GetWaterBarrelChangeMessageQueue(),
                        std::make_shared<WaterBarrelChangeMessage>(m % 2 ? water + uint32_t(m % kWaterBarrels) : car, 1 + m % 2));
            break;
        case 2:
            PostMessage(GetExplodingBarrelChangeMessageQueue(),
                        std::make_shared<ExplodingBarrelChangeMessage>(exploding + uint32_t(m % kExplodingBarrels), m % 2));
            break;
        case 3:
            PostMessage(GetCarExplosionDamageMessageQueue(),
                        std::make_shared<CarExplosionDamageMessage>(car, exploding + uint32_t(m % kExplodingBarrels)));
            break;
        default:
            PostMessage(GetWheelMaterialChangeMessageQueue(), std::make_shared<WheelMaterialChangeMessage>(
                                                                  car, uint32_t(m), m % 2 ? kTarmac : kPit, m % 2 ? kPit : kTarmac));
            PostMessage(GetHealthChangeMessageQueue(), std::make_shared<HealthChangeMessage>(car, 1, 50000.0f));
            break;
        }
    }
}

template <class T>
void Drain(PendingList<T>& list)
{
    // The pending list is wrapped and popped until Pop returns false.
    MessageQueue<T> queue(list);
    while (queue.Pop()) {
    }
}

void DrainWithoutHandling()
{
    Drain(GetOilBarrelChangeMessageQueue());
    Drain(GetWaterBarrelChangeMessageQueue());
    Drain(GetExplodingBarrelChangeMessageQueue());
    Drain(GetCarExplosionDamageMessageQueue());
    Drain(GetWheelMaterialChangeMessageQueue());
    Drain(GetHealthChangeMessageQueue());
    // These last two lists are never posted to by PostTickMessages.
    Drain(GetPitStopIndicatorPositionMessageQueue());
    Drain(GetHotSpotGraphicPositionMessageQueue());
}

bool QueuesEmpty()
{
    // Six lists are checked; the health-change and hot-spot lists are not part of the check.
    return GetOilBarrelChangeMessageQueue().empty() && GetWaterBarrelChangeMessageQueue().empty() &&
           GetExplodingBarrelChangeMessageQueue().empty() && GetCarExplosionDamageMessageQueue().empty() &&
           GetWheelMaterialChangeMessageQueue().empty() && GetPitStopIndicatorPositionMessageQueue().empty();
}

void BM_PropSystemsTick(benchmark::State& state)
{
    // The car bodies point into this vector, so it has to outlive them until the database is
    // cleared.
    std::vector<VehicleComponentData> vehicles(kCars);
    BuildRace(vehicles);
    InstallSystems();
    int tick = 0;
    bool drained = true;
    MeasureRatio(
        state,
        [&] {
            // Game time starts at 1.0 and advances 1/60 per tick; only the baseline increments
            // tick.
            cPRGame::SetGameTime(1.0f + float(tick) / 60.0f);
            PostTickMessages(tick);
            UpdateRaceTickSystems();
            // Health damage posted by the tick itself is the next tick's.
            drained = QueuesEmpty();
            // Health is restored every tick so damage never accumulates across iterations.
            for (CarBody& car : EntityDatabase::Get().ActiveBodies<CarBody>())
                car.vehicleRecord->health = 1000;
        },
        [&] {
            // The baseline posts the same messages for the same tick and only pops them.
            PostTickMessages(tick);
            DrainWithoutHandling();
            ++tick;
        },
        [&] { return drained && QueuesEmpty(); });
    // Every system named in kRaceTickSystems is removed before the database is cleared.
    for (const char* name : kRaceTickSystems)
        RemoveGameSystem(StringHash(name));
    EntityDatabase::Get().Clear();
    // Health damage posted by the last measured tick can remain, so that list is cleared
    // explicitly.
    GetHealthChangeMessageQueue().clear();
}
BENCHMARK(BM_PropSystemsTick);

}  // namespace
