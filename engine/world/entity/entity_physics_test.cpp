/*
 * Exercises how entities and particles get PhysX-backed objects through the physics server. The
 * fixture gives the server an SDK and a default scene before the world is created, so the world
 * makes its own physics scene. Templates load a one-box collection from an in-memory payload. Tick
 * moves a static clock that the scheduler reads and runs whatever ticks are due, which drives the
 * world's fetch, update and step.
 */
#include "engine/world/entity/entity_test_support.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/reflection/property.h"
#include "engine/effects/effect_physics_port.h"
#include "engine/physics/ph_actor.h"
#include "engine/physics/ph_parts.h"
#include "engine/physics/ph_resource.h"
#include "engine/physics/ph_scene.h"
#include "engine/physics/ph_server.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/world.h"
#include "host/physx/nx_actor.h"
#include "host/physx/nx_physics.h"
#include "host/physx/nx_shape.h"

#include <string>

namespace {

// An "nxb" payload: the big-endian byte count, then a collection with one box named after
// the model's root node.
std::string RootBoxPayload(bool dynamic)
{
    // Leaving out <body/> gives an actor without a body, which the cases treat as a static box.
    const std::string collection = std::string("<collection><actor name='Root_px' density='1'>") + (dynamic ? "<body/>" : "") +
                                   "<box dimensions='0.5 0.5 0.5'/></actor></collection>";
    const auto size = static_cast<uint32_t>(collection.size());
    // Most significant byte first: a size of 300 gives the bytes 0, 0, 1, 44.
    const char count[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    // The length-taking constructor is needed because the count bytes may be zero, where a plain C
    // string would end.
    return std::string(count, 4) + collection;
}

// Entities in a world made while the physics server has an SDK and a default scene, so that the
// world has a physics scene; a scheduler on a clock the test moves.
class EntityPhysics : public EntityTest {
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        // s_now is static and shared by all tests, so each test starts its clock again from 0.
        s_now = 0;
        // The clock source is set before Init, so the scheduler reads this clock from the start.
        scheduler.SetClockSource(&Clock);
        scheduler.Init();
        server = new cPHServer;
        // The fixture holds its own reference, which TearDown gives back.
        server->AddRef();
        // The default scene is what lets the world made next create a physics scene.
        server->SetSDK(sdk, sdk->createScene(NxSceneDesc()));
        world = static_cast<cWorld*>(cClassRecord::CreateInstance(cWorld::Class(), 0));
        scene = world->PhysicsScene();
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        world->Destroy();
        // The callback may capture a test's locals, so it is cleared before they go away.
        cJournalEntity::duringUpdate = nullptr;
        EntityTest::TearDown();
        // The server and then the SDK are released only after the world and the entities are gone.
        server->Release();
        sdk->release();
    }

    // A template of the type whose model is root { child } and whose physics is one box.
    cEntityBase* PhysicalTemplate(int32_t phType, bool dynamicBox)
    {
        auto* resource = Make<cPHResource>();
        const std::string payload = RootBoxPayload(dynamicBox);
        cFixMemoryStream stream(payload.data(), payload.size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(resource->Load(stream));
        auto* base = Make<cEntityBase>();
        base->SetName(cString("props/box.base"));
        base->GetClass()->Properties().FindProperty("Model")->SetObject(base, -1, Make<cTestModelResource>());
        base->GetClass()->Properties().FindProperty("Physics")->SetObject(base, -1, resource);
        base->PhType = phType;
        return base;
    }

    // Runs one scheduler tick.
    void Tick()
    {
        // Each call advances the clock by 17, and RunDueTicks runs every tick that has become due.
        s_now += 17;
        scheduler.RunDueTicks();
    }
    static uint64_t Clock() { return s_now; }
    static inline uint64_t s_now = 0;

    cScheduler scheduler;
    // Created along with the fixture, before SetUp runs, and released last in TearDown.
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
    cPHServer* server = nullptr;
    cWorld* world = nullptr;
    cPHScene* scene = nullptr;
};

TEST_F(EntityPhysics, TheTemplatesTypeBindsTheCopyToTheModelNode)
{
    struct Case {
        int32_t phType;
        bool dynamicBox;
        int32_t state;
        bool isStatic;
        bool kinematic;
        const char* why;
    };
    // The state comes from the body as well as the type: a static type whose box has a body still
    // ends up dynamic.
    const Case cases[] = {
        {kPhysxStatic, false, kPhysxStatic, true, false, "static"},
        {kPhysxStatic, true, kPhysxDynamic, false, false, "a static type with a dynamic body is dynamic"},
        {kPhysxKinematic, true, kPhysxKinematic, false, true, "kinematic: the body follows its node"},
        {kPhysxDynamic, true, kPhysxDynamic, false, false, "dynamic"},
    };
    for (const Case& c : cases) {
        cEntity* entity = Instantiate(PhysicalTemplate(c.phType, c.dynamicBox));
        // Set before Init so the body is made at 1,2,3; the kinematic case checks that its actor
        // is there at once.
        entity->SetPosition({1, 2, 3});
        entity->Init();
        EXPECT_EQ(entity->GetPhysicsState(), c.state) << c.why;
        cPHActor* object = entity->GetPhysicsObject();
        ASSERT_NE(object, nullptr) << c.why;
        EXPECT_EQ(object->Owner().Get(), entity) << c.why;
        EXPECT_EQ(object->Scene(), scene) << c.why;
        EXPECT_EQ(object->RootNode(), entity->GetModelNode()) << c.why;
        const cPHBody* body = object->Bodies()[0];
        EXPECT_EQ(body->Node(), entity->GetModelNode()) << c.why;
        EXPECT_EQ(body->IsStatic(), c.isStatic) << c.why;
        EXPECT_EQ(body->IsKinematic(), c.kinematic) << c.why;
        EXPECT_EQ(body->Actor()->getGroup(), 2) << c.why << ": the template's collision group";
        if (c.kinematic) {
            EXPECT_EQ(body->Actor()->getGlobalPosition(), NxVec3(1, 2, 3)) << "moved to its node at once";
        }
    }
}

TEST_F(EntityPhysics, DestroyingThePhysicsObjectTakesItOutOfTheScene)
{
    cEntity* entity = Instantiate(PhysicalTemplate(kPhysxDynamic, true));
    entity->Init();
    ASSERT_EQ(scene->Objects().Count(), 1);
    // A second create while the object exists adds nothing to the scene.
    entity->CreatePHActor();
    EXPECT_EQ(scene->Objects().Count(), 1) << "nothing more while an object exists";

    entity->DestroyPHActor();
    EXPECT_EQ(entity->GetPhysicsState(), kPhysxNone);
    EXPECT_EQ(entity->GetPhysicsObject(), nullptr);
    EXPECT_EQ(scene->Objects().Count(), 0);
    // The actor's release is queued on the scene rather than done at once.
    EXPECT_EQ(scene->PendingReleases(), 1) << "its actor is released before the next step";

    entity->CreatePHActor();
    ASSERT_EQ(scene->Objects().Count(), 1);
    // Made again so that destroying the entity also has an object to remove.
    world->DestroyEntity(entity);
}

TEST_F(EntityPhysics, WithoutAWorldPhysicsSceneAPhysicalTemplateIsStatic)
{
    // Removed before the entity is made, so Init finds no world scene and falls back to static
    // with no object.
    server->RemoveScene(scene);
    cEntity* entity = Instantiate(PhysicalTemplate(kPhysxDynamic, true));
    entity->Init();
    EXPECT_EQ(entity->GetPhysicsState(), kPhysxStatic);
    EXPECT_EQ(entity->GetPhysicsObject(), nullptr);
}

TEST_F(EntityPhysics, AWorldHasAPhysicsSceneOnlyWhileTheServerHasADefaultSceneAndRemovesItWhenDestroyed)
{
    ASSERT_EQ(server->Scenes().Count(), 1);
    EXPECT_EQ(server->Scenes()[0], scene) << "made by the server";
    // Destroying the world takes its scene off the server's list.
    world->Destroy();
    EXPECT_EQ(server->Scenes().Count(), 0) << "removed with its world";

    // Kept so it can be handed back after the world without a scene has been made.
    NxScene* defaultScene = server->DefaultScene();
    server->SetSDK(sdk, nullptr);
    world = static_cast<cWorld*>(cClassRecord::CreateInstance(cWorld::Class(), 0));
    EXPECT_EQ(world->PhysicsScene(), nullptr) << "no default scene, as at run time";
    EXPECT_EQ(server->Scenes().Count(), 0);
    // Init and then StopRunningGroup: a world with no physics scene still starts and stops.
    world->Init();
    world->StopRunningGroup();
    // The default scene is handed back before TearDown destroys this second world.
    server->SetSDK(sdk, defaultScene);
}

// Each tick of the world's group: the previous step's results (order 4), the world's update
// (order 7), the next step (order 12); so a dynamic entity falls as the world ticks.
TEST_F(EntityPhysics, EachTickFetchesTheStepBeforeTheUpdateAndStartsTheNextAfterIt)
{
    world->Init();
    cEntity* box = world->CreateEntity(PhysicalTemplate(kPhysxDynamic, true), cString("box"));
    box->SetPosition({0, 10, 0});
    box->Init();
    auto* watcherBase = Make<cJournalEntityBase>();
    watcherBase->SetName(cString("watcher.base"));
    // Started so the watcher is updated on each tick and its callback runs during the world's
    // update.
    watcherBase->StartAll();
    ASSERT_NE(world->CreateEntity(watcherBase, cString("watcher")), nullptr);
    std::vector<bool> simulatingDuringUpdate;
    // Records, at each watcher update, whether a physics step is running; the check below expects
    // false every time.
    cJournalEntity::duringUpdate = [&](cJournalEntity*) { simulatingDuringUpdate.push_back(scene->IsSimulating()); };

    for (int32_t i = 0; i < 30; ++i) {
        Tick();
    }
    ASSERT_FALSE(simulatingDuringUpdate.empty());
    EXPECT_EQ(std::count(simulatingDuringUpdate.begin(), simulatingDuringUpdate.end(), true), 0)
        << "the world updates between the fetch and the next step";
    EXPECT_TRUE(scene->IsSimulating()) << "a tick ends with a step running";
    // Row 1, column 3 of the world matrix is read as the node's height.
    const float height = box->GetModelNode()->GetWorldMatrix().m[1][3];
    EXPECT_LT(height, 10.0f) << "the fetched poses moved the node";
    // Ten more ticks must lower it again, which shows the poses are fetched on every tick, not
    // just once.
    for (int32_t i = 0; i < 10; ++i) {
        Tick();
    }
    EXPECT_LT(box->GetModelNode()->GetWorldMatrix().m[1][3], height) << "and go on moving it as it falls";

    world->StopRunningGroup();
    EXPECT_FALSE(scene->IsSimulating()) << "stopping the world ends the running step";
}

// A static object cannot move: it is made again at the new place. A kinematic one is moved by
// the next step; a dynamic one is left to the simulation.
TEST_F(EntityPhysics, MovingAnEntityBringsItsPhysicsObjectAlong)
{
    struct Case {
        int32_t phType;
        bool dynamicBox;
        bool remade;
        bool followsNode;
        const char* why;
    };
    const Case cases[] = {
        {kPhysxStatic, false, true, true, "static: made again at the new place"},
        {kPhysxKinematic, true, false, true, "kinematic: the next step carries out the move"},
        {kPhysxDynamic, true, false, false, "dynamic: moved by the simulation only"},
    };
    for (const Case& c : cases) {
        cEntity* entity = Instantiate(PhysicalTemplate(c.phType, c.dynamicBox));
        entity->SetPosition({1, 2, 3});
        entity->Init();
        // A weak reference reads null once the old object is destroyed; that is how the static
        // case shows the object was made again.
        const cWPtr before(entity->GetPhysicsObject());
        const float xBefore = entity->GetPhysicsObject()->Bodies()[0]->Actor()->getGlobalPosition().x;

        entity->SetPosition({4, 5, 6});
        cPHActor* object = entity->GetPhysicsObject();
        ASSERT_NE(object, nullptr) << c.why;
        EXPECT_EQ(before.Get() == nullptr, c.remade) << c.why;
        EXPECT_EQ(entity->GetPhysicsState(), c.phType) << c.why;
        NxActor* actor = object->Bodies()[0]->Actor();
        if (c.remade) {
            // The remade static actor's shape pose carries the new place, 4,5,6.
            EXPECT_EQ(actor->getShapes()[0]->getLocalPose().t, NxVec3(4, 5, 6)) << c.why;
            EXPECT_EQ(scene->PendingReleases(), 1) << c.why << ": the old actor goes before the next step";
        } else {
            // One step by hand, then its results: the kinematic actor ends at the node's x of 4,
            // and the dynamic one keeps its old x.
            scene->Simulate(1.0f / 60.0f);
            scene->FetchResults();
            EXPECT_EQ(actor->getGlobalPosition().x, c.followsNode ? 4.0f : xBefore) << c.why;
        }
        // The object is destroyed before the next case makes its own entity.
        entity->DestroyPHActor();
    }
}

// The world serves the effects' physics port: a physical particle's object is a dynamic sphere
// of half the particle's size (at least 5 mm) in the world's scene, falling unless told not to,
// that carries the particle's node; removing it takes it out of the scene.
TEST_F(EntityPhysics, AParticlesPhysicsObjectIsADynamicSphereOfTheWorldCarryingItsNode)
{
    world->Init();
    cEffectPhysicsPort* port = cEffectPhysicsPort::Instance();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->FluidScene(), scene->PhysXScene());
    auto* node = Make<c3DNode>();
    const NxU32 actors = scene->PhysXScene()->getNbActors();
    // Size 0.2 gives radius 0.1; the second particle's size 0.004 would give 0.002, which is
    // raised to the 0.005 floor.
    cObject* falling = port->CreateParticleObject({0, 10, 0}, {0, 0, 0}, 0.2f, true, node);
    // A particle may have no node.
    cObject* floating = port->CreateParticleObject({5, 10, 0}, {1, 0, 0}, 0.004f, false, nullptr);
    ASSERT_TRUE(falling != nullptr && floating != nullptr);
    ASSERT_TRUE(falling->IsA(cPHActor::Class()) && floating->IsA(cPHActor::Class()));
    EXPECT_EQ(scene->PhysXScene()->getNbActors(), actors + 2);
    auto actorOf = [](cObject* object) { return static_cast<cPHActor*>(object)->Bodies()[0]->Actor(); };
    const struct {
        cObject* object;
        float radius;
        bool gravity;
    } cases[] = {{falling, 0.1f, true}, {floating, 0.005f, false}};
    for (const auto& c : cases) {
        NxActor* actor = actorOf(c.object);
        ASSERT_NE(actor, nullptr);
        EXPECT_TRUE(actor->isDynamic());
        // The gravity flag is the inverse of the falling argument.
        EXPECT_EQ(actor->readBodyFlag(NX_BF_DISABLE_GRAVITY), !c.gravity);
        NxSphereShape* sphere = actor->getShapes()[0]->isSphere();
        ASSERT_NE(sphere, nullptr);
        EXPECT_FLOAT_EQ(sphere->getRadius(), c.radius);
    }
    EXPECT_EQ(static_cast<cPHActor*>(falling)->RootNode(), node);

    for (int32_t i = 0; i < 30; ++i)
        Tick();
    EXPECT_LT(node->GetWorldMatrix().m[1][3], 10.0f) << "the scene moves the particle's node as it falls";
    // With gravity off and a start velocity of 1 along x, the floating sphere keeps its height and
    // moves along x only.
    EXPECT_FLOAT_EQ(actorOf(floating)->getGlobalPosition().y, 10.0f);
    EXPECT_GT(actorOf(floating)->getGlobalPosition().x, 5.0f);

    // Stopping first ends the running step before the objects are removed.
    world->StopRunningGroup();
    for (cObject* object : {falling, floating}) {
        port->RemoveParticleObject(*object);
        // Each object's reference from CreateParticleObject is given back after its removal.
        object->Release();
    }
    EXPECT_EQ(scene->PendingReleases(), 2) << "their actors are released before the next step";
}

}  // namespace
