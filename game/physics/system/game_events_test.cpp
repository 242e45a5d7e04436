/*
 * Tests the game events the physics system sends to a car's engine entity: one hit collision at
 * the start of a car-to-car touch, skid stop from rolling wheels, the float argument of skid
 * start, and the hiding and suspending of a deleted car's engine entity. The fixture builds two
 * cars over a tarmac ground, each with an engine entity instantiated from one entity base that
 * carries a suspend-counting component. It subscribes a receiver to four event keys on its own
 * message server. The receiver records each event's number and any single float argument in static
 * lists, which the fixture clears before each test.
 */
#include "game/race/game_events.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/physics/builders/builders_test_support.h"
#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/physics/system/wheel_surface_rules.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_scene.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

#include <vector>

// A component that counts the kind-specific Suspend calls of its car.
class cSuspendCountingComponentBase : public cComponentBase {
    BRISOLT_CLASS(cSuspendCountingComponentBase, cComponentBase);
};

// The component each car's engine entity gets from the entity base; the deletion test reads its
// count.
class cSuspendCountingComponent : public cComponent {
    BRISOLT_CLASS(cSuspendCountingComponent, cComponent);

public:
    void Suspend() override { ++suspends; }

    int32_t suspends = 0;
};

// Registered so CreateInstance can build both classes from their class records; the hierarchy is
// finalised once in SetUpTestSuite.
BRISOLT_REGISTER_CLASS(cSuspendCountingComponentBase);
BRISOLT_REGISTER_CLASS(cSuspendCountingComponent);

namespace {

// Each car's four wheels take the ids after the car's id.
constexpr uint32_t kEventCar = 100, kEventOtherCar = 200;
const float kEventCarBox[6] = {-0.9f, 0.0f, -2.1f, 0.9f, 1.4f, 2.1f};

std::vector<int32_t>& Received()
{
    // Function-local statics, so that Receive, a plain function, can reach them.
    static std::vector<int32_t> events;
    return events;
}

// The float argument of each received event that carries one.
std::vector<float>& Arguments()
{
    static std::vector<float> arguments;
    return arguments;
}

void Receive(cObject*, const cMessage& message)
{
    // type.b holds the event number that the tests compare with GameEvent values.
    Received().push_back(message.type.b);
    const auto* payload = static_cast<const cVariantStack*>(message.payload.Get());
    // Only a payload of exactly one float is recorded; an event with no payload, such as skid
    // stop, adds nothing to Arguments.
    if (payload != nullptr && payload->Count() == 1 && &payload->TypeAt(0) == &ValueType(eValueType::Float))
        Arguments().push_back(*static_cast<const float*>(payload->ValueAt(0)));
}

// Two cars with engine entities whose game events the message server hands to Receive.
class GameEventsTest : public ::testing::Test {
protected:
    // Runs once for the suite, after the registrations above and before any CreateInstance call.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    GameEventsTest()
    {
        server.MarkMemberOwned();
        Received().clear();
        Arguments().clear();
        EntityDatabase::Get().Clear();
        // Only these four events reach Receive; any other event sent goes unrecorded.
        for (const GameEvent event : {GameEvent::kHitCollision, GameEvent::kVehicleToWallCollision, GameEvent::kSkidStart,
                                      GameEvent::kSkidStop})
            server.Subscribe(&server, Receive, GameEventKey(event));
        base = static_cast<cEntityBase*>(cClassRecord::CreateInstance(cEntityBase::Class(), 0));
        // This reference is released in the destructor, after the cars' engine entities.
        base->AddRef();
        cObject* counting = cClassRecord::CreateInstance(cSuspendCountingComponentBase::Class(), 0);
        // Every entity instantiated from this base then has a counting component at index 0.
        EXPECT_GE(base->AccessComponents(kArrayOpInsert, -1, &counting), 0);
        // Registered before the physics system is built, because its constructor looks the spatial
        // system up by name.
        AddGameSystem(StringHash(SpatialComponentSystem::kName), std::make_shared<SpatialComponentSystem>());
        system = std::make_unique<PhysXComponentSystem>();
        PhysXMaterialRecord tarmac;
        tarmac.name = StringHash("collision_tarmac");
        tarmac.dynamicFriction = tarmac.staticFriction = 1.0f;
        system->Core().AddMaterial(tarmac);
        const std::vector<uint8_t> ground = CookFlatSquare(100.0f);
        // A flat tarmac ground for the wheels to roll on.
        system->Factory().CreateCollisionMeshActor(ground.data(), ground.size(), kNoPhysXName, tarmac.name);
        for (const uint32_t id : {kEventCar, kEventOtherCar}) {
            auto car = EntityDatabase::Get().CreateBody<CarBody>(id);
            car->memberIds = {id, id + 1, id + 2, id + 3, id + 4};
            car->vehicleRecord = &vehicles[id == kEventCar ? 0 : 1];
            car->Entity().SetEngineEntity(static_cast<cEntity*>(base->Instantiate(0)));
            car->EngineEntity()->AddRef();
            // The second car stands 20 along x, so the two cars only touch when Contact reports
            // it.
            system->Factory().CreateCarActor({id, id + 1, id + 2, id + 3, id + 4}, At(id == kEventCar ? 0.0f : 20.0f, 0.6f, 0),
                                             *car->vehicleRecord, kEventCarBox);
            cars.push_back(car);
        }
    }
    ~GameEventsTest() override
    {
        // The physics system goes first; it holds the spatial system, which is removed next.
        system.reset();
        RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
        for (const auto& car : cars)
            car->EngineEntity()->Release();
        base->Release();
        EntityDatabase::Get().Clear();
        // Queues the physics posts to during a test are emptied so they hold nothing when the next
        // test starts.
        GetRumbleMessageQueue().clear();
        GetHealthChangeMessageQueue().clear();
        GetWheelMaterialChangeMessageQueue().clear();
    }
    // Hands a contact pair for two actor ids straight to the scene's contact report, without
    // stepping the simulation.
    void Contact(uint32_t a, uint32_t b, NxU32 events)
    {
        NxContactPair pair;
        pair.actors[0] = system->Core().FindActor(a);
        pair.actors[1] = system->Core().FindActor(b);
        system->Core().GetScene()->getUserContactReport()->onContactNotify(pair, events);
    }

    cMessageServer server;
    cEntityBase* base = nullptr;
    VehicleComponentData vehicles[2] = {TestVehicle(0.75f, 0.3f, 40.0f, true), TestVehicle(0.75f, 0.3f, 40.0f, true)};
    std::unique_ptr<PhysXComponentSystem> system;
    std::vector<std::shared_ptr<CarBody>> cars;
};

TEST_F(GameEventsTest, CarsMeetingTellTheSecondCarOnceAtTheStartOfTouch)
{
    // Only the first report carries start of touch; the two touch-only reports that follow must
    // add no event.
    Contact(kEventCar, kEventOtherCar, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH);
    Contact(kEventCar, kEventOtherCar, NX_NOTIFY_ON_TOUCH);
    Contact(kEventCar, kEventOtherCar, NX_NOTIFY_ON_TOUCH);
    EXPECT_EQ(Received(), std::vector<int32_t>{int32_t(GameEvent::kHitCollision)});
}

TEST_F(GameEventsTest, RollingWheelsThatDoNotSkidSendSkidStop)
{
    // Sixty ticks, one second of steps, let the cars settle on the ground before events are
    // counted.
    for (int t = 0; t < 60; ++t) {
        system->Update();
        system->UpdateCarWheelVisuals();
    }
    Received().clear();
    system->Update();
    system->UpdateCarWheelVisuals();
    // One settled tick gives one skid stop for each wheel.
    EXPECT_EQ(Received(), std::vector<int32_t>(8, int32_t(GameEvent::kSkidStop))) << "four wheels of two cars";
}

TEST_F(GameEventsTest, SkidStartCarriesItsFloatArgument)
{
    // Sent directly rather than by the physics, to check the payload path of Receive.
    SendGameEvent(cars[0]->EngineEntity(), GameEvent::kSkidStart, SkidStartArgument(20.0f));
    SendGameEvent(cars[0]->EngineEntity(), GameEvent::kSkidStop);
    EXPECT_EQ(Received(), (std::vector<int32_t>{int32_t(GameEvent::kSkidStart), int32_t(GameEvent::kSkidStop)}));
    EXPECT_EQ(Arguments(), std::vector<float>{SkidStartArgument(20.0f)}) << "Skid Stop carries none";
}

TEST_F(GameEventsTest, DeletedCarsEngineEntityIsHiddenAndItsComponentsSuspended)
{
    cEntity* removed = cars[0]->EngineEntity();
    // The deletion goes through the car delete queue and takes effect on the next Update.
    PostMessage(GetCarDeleteMessageQueue(), std::make_shared<CarDeleteMessage>(kEventCar));
    system->Update();
    system->UpdateCarWheelVisuals();
    EXPECT_TRUE(removed->HasHideFlags(kEntityHideBits));
    EXPECT_FALSE(cars[1]->EngineEntity()->HasHideFlags(kEntityHideBits));
    // The counting component sits at index 0 of every engine entity built from the base.
    auto suspends = [](cEntity* entity) { return static_cast<cSuspendCountingComponent*>(entity->ComponentAt(0))->suspends; };
    EXPECT_EQ(suspends(removed), 1);
    EXPECT_EQ(suspends(cars[1]->EngineEntity()), 0);
    // The deleted car is also gone from the database, while the other car's entity keeps its count
    // at zero.
    EXPECT_EQ(EntityDatabase::Get().FindCar(kEventCar), nullptr);
}

}  // namespace
