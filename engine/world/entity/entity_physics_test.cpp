#include "engine/world/entity/entity_test_support.h"

#include "engine/core/reflection/property.h"
#include "engine/physics/ph_resource.h"
#include "engine/physics/ph_scene.h"
#include "engine/physics/ph_server.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/world.h"
#include "host/physx/nx_physics.h"

#include <string>

namespace {

// An "nxb" payload: the big-endian byte count, then a collection with one box named after
// the model's root node.
std::string RootBoxPayload(bool dynamic)
{
    const std::string collection = std::string("<collection><actor name='Root_px' density='1'>") + (dynamic ? "<body/>" : "") +
                                   "<box dimensions='0.5 0.5 0.5'/></actor></collection>";
    const auto size = static_cast<uint32_t>(collection.size());
    const char count[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return std::string(count, 4) + collection;
}

// Entities with a physics server that has an SDK, a default scene and a world physics scene.
class EntityPhysics : public EntityTest {
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        world.MarkMemberOwned();
        server = new cPHServer;
        server->AddRef();
        server->SetSDK(sdk, sdk->createScene(NxSceneDesc()));
        scene = server->CreateScene(cString("world"));
    }
    void TearDown() override
    {
        EntityTest::TearDown();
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

    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
    cPHServer* server = nullptr;
    cPHScene* scene = nullptr;
    cWorld world;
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
    const Case cases[] = {
        {kPhysxStatic, false, kPhysxStatic, true, false, "static"},
        {kPhysxStatic, true, kPhysxDynamic, false, false, "a static type with a dynamic body is dynamic"},
        {kPhysxKinematic, true, kPhysxKinematic, false, true, "kinematic: the body follows its node"},
        {kPhysxDynamic, true, kPhysxDynamic, false, false, "dynamic"},
    };
    for (const Case& c : cases) {
        cEntity* entity = Instantiate(PhysicalTemplate(c.phType, c.dynamicBox));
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
    entity->CreatePHActor();
    EXPECT_EQ(scene->Objects().Count(), 1) << "nothing more while an object exists";

    entity->DestroyPHActor();
    EXPECT_EQ(entity->GetPhysicsState(), kPhysxNone);
    EXPECT_EQ(entity->GetPhysicsObject(), nullptr);
    EXPECT_EQ(scene->Objects().Count(), 0);
    EXPECT_EQ(scene->PendingReleases(), 1) << "its actor is released before the next step";

    entity->CreatePHActor();
    ASSERT_EQ(scene->Objects().Count(), 1);
    world.DestroyEntity(entity);
}

TEST_F(EntityPhysics, WithoutAWorldPhysicsSceneAPhysicalTemplateIsStatic)
{
    server->RemoveScene(scene);
    cEntity* entity = Instantiate(PhysicalTemplate(kPhysxDynamic, true));
    entity->Init();
    EXPECT_EQ(entity->GetPhysicsState(), kPhysxStatic);
    EXPECT_EQ(entity->GetPhysicsObject(), nullptr);
}

}  // namespace
