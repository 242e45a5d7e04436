/*
 * Tests the collection utility from bytes to scene objects. Each test loads a document from
 * memory, instantiates it into a test world through a notification object that records every
 * actor, material and joint made and refuses some of them, and releases the collection before
 * checking. The checks therefore read only the objects left in the scene. Fixture structs are
 * turned into bytes by the fixture writer. A table of malformed documents must each load as null.
 */
#include "host/physx/nxu_stream.h"

#include "host/physx/nx_test_world.h"
#include "tests/support/nxu_fixture_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Always asks for the XML form. The header says bytes starting with "NXUSTREAM2" are still read in
// the binary form whatever type is given.
NXU::NxuPhysicsCollection* LoadText(const std::string& text)
{
    return NXU::loadCollection("memory", NXU::FT_XML, text.data(), int(text.size()));
}

// Refuses actors and joints named "refused" and materials whose restitution is 0.9 or more. It
// keeps a pointer to each object made, in the order the notifications arrive. The other
// pre-notifications keep their defaults, so cloths, soft bodies and fluids stay refused.
class CountingNotify : public NXU::NXU_userNotify {
public:
    bool NXU_preNotifyActor(NxActorDesc& desc, const char*) override { return std::string(desc.name) != "refused"; }
    bool NXU_preNotifyMaterial(NxMaterialDesc& desc, const char*) override { return desc.restitution < 0.9f; }
    void NXU_notifyActor(NxActor* actor, const char*) override { actors.push_back(actor); }
    void NXU_notifyMaterial(NxMaterial* material, const char*) override { materials.push_back(material); }
    bool NXU_preNotifyJoint(NxJointDesc& desc, const char*) override { return std::string(desc.name) != "refused"; }
    void NXU_notifyJoint(NxJoint* joint, const char*) override { joints.push_back(joint); }
    std::vector<NxActor*> actors;
    std::vector<NxMaterial*> materials;
    std::vector<NxJoint*> joints;
};

// One default fixture shape is enough for the platform to build the actor.
NxuFixtureActor FixtureBall(const char* name)
{
    NxuFixtureActor actor;
    actor.name = name;
    actor.dynamic = true;
    actor.shapes.push_back(NxuFixtureShape());
    return actor;
}

// Attributes left off, such as the body's mass and linear damping, fall back to their defaults.
// The expected mass of 2 comes from density 2 times the box's volume: half-extents of 0.5 make a 1
// by 1 by 1 box.
TEST(NxuStream, ReadsTheXmlLayout)
{
    const std::string text =
        "<collection>"
        "<material index='3' dynamicFriction='0.25' staticFriction='0.5' restitution='0.125' flags='16'"
        " frictionCombineMode='1' restitutionCombineMode='3'/>"
        "<actor name='crate' density='2' group='4' pose='1 0 0 0 1 0 0 0 1 1 2 3'>"
        "<body angularDamping='0.5' linearVelocity='0 0 1'/>"
        "<box dimensions='0.5 0.5 0.5' material='3' group='2'/>"
        "</actor></collection>";
    NXU::NxuPhysicsCollection* collection = LoadText(text);
    ASSERT_NE(collection, nullptr);
    NxTestWorld world({0.0f, 0.0f, 0.0f});
    CountingNotify notify;
    // With no root transform the actor keeps its own pose, so the crate stays at 1 2 3.
    ASSERT_TRUE(NXU::instantiateCollection(collection, *world.sdk, world.scene, nullptr, &notify));
    // Released before the checks, which shows the made objects do not depend on the collection
    // staying alive.
    NXU::releaseCollection(collection);

    ASSERT_EQ(notify.materials.size(), 1u);
    const NxMaterialDesc& material = notify.materials[0]->desc();
    EXPECT_EQ(material.dynamicFriction, 0.25f);
    EXPECT_EQ(material.staticFriction, 0.5f);
    EXPECT_EQ(material.restitution, 0.125f);
    EXPECT_EQ(material.flags, NxU32(NX_MF_DISABLE_FRICTION));
    EXPECT_EQ(material.frictionCombineMode, NX_CM_MIN);
    EXPECT_EQ(material.restitutionCombineMode, NX_CM_MAX);

    ASSERT_EQ(notify.actors.size(), 1u);
    NxActor& crate = *notify.actors[0];
    EXPECT_STREQ(crate.getName(), "crate");
    EXPECT_EQ(crate.getGroup(), 4);
    EXPECT_EQ(crate.getGlobalPosition(), NxVec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(crate.getMass(), 2.0f);
    EXPECT_EQ(crate.getAngularDamping(), 0.5f);
    EXPECT_EQ(crate.getLinearVelocity(), NxVec3(0.0f, 0.0f, 1.0f));
    ASSERT_NE(crate.getShapes()[0]->isBox(), nullptr);
    // The shape named material 3, but it must hold the index the scene gave the made material.
    EXPECT_EQ(crate.getShapes()[0]->getMaterial(), notify.materials[0]->getMaterialIndex()) << "remapped to the scene's index";
    EXPECT_EQ(crate.getShapes()[0]->getGroup(), 2);
}

// Writes fixtures, reloads them and instantiates them under a root pose while some objects are
// refused.
TEST(NxuStream, WrittenCollectionRoundTripsWithRefusalsAndARootPose)
{
    NxuFixtureMaterial bouncy;
    bouncy.index = 1;
    // A restitution of 0.95 reaches the notify's 0.9 limit, so this material is refused.
    bouncy.desc.restitution = 0.95f;
    NxuFixtureMaterial grippy;
    grippy.index = 2;
    grippy.desc.dynamicFriction = 0.9f;
    NxuFixtureShape capsule;
    capsule.type = NX_SHAPE_CAPSULE;
    capsule.radius = 0.3f;
    capsule.height = 0.7f;
    capsule.material = 1;
    NxuFixtureShape sphere;
    sphere.radius = 0.25f;
    sphere.pose.t = {0.0f, 0.6f, 0.0f};
    sphere.material = 2;
    sphere.flags |= NX_TRIGGER_ON_ENTER;
    NxuFixtureActor barrel;
    // The quote, ampersand and angle brackets must survive writing and reading unchanged.
    barrel.name = "barrel \"one\" & <two>";
    barrel.dynamic = true;
    barrel.body.linearDamping = 0.125f;
    barrel.pose.t = {1.5f, 0.1f, -2.0f};
    barrel.shapes = {capsule, sphere};
    NxuFixtureActor wall;
    wall.name = "wall";
    wall.shapes = {NxuFixtureShape{NX_SHAPE_BOX, 0.5f, 1.0f, {4.0f, 1.0f, 0.25f}, {}, 0, 3, kNxDefaultShapeFlags}};
    // The copy differs from the wall only in its name, so the notify refuses it and nothing else.
    NxuFixtureActor refused = wall;
    refused.name = "refused";

    NXU::NxuPhysicsCollection* collection = LoadText(WriteNxuCollection({bouncy, grippy}, {barrel, wall, refused}));
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(NXU::getActorCount(*collection), 3);
    EXPECT_EQ(NXU::getMaterialCount(*collection), 2);
    NxTestWorld world;
    CountingNotify notify;
    // The root translation adds 10 to each actor's y: the barrel at 1.5 0.1 -2 ends up at 1.5 10.1
    // -2.
    const NxMat34 root = NxTranslation(0.0f, 10.0f, 0.0f);
    ASSERT_TRUE(NXU::instantiateCollection(collection, *world.sdk, world.scene, &root, &notify));
    NXU::releaseCollection(collection);

    ASSERT_EQ(notify.actors.size(), 2u) << "the refused actor is not made";
    ASSERT_EQ(notify.materials.size(), 1u) << "the bouncy material is refused";
    const NxActor& made = *notify.actors[0];
    EXPECT_STREQ(made.getName(), "barrel \"one\" & <two>");
    EXPECT_EQ(made.getGlobalPosition(), NxVec3(1.5f, 10.1f, -2.0f));
    EXPECT_EQ(made.getLinearDamping(), 0.125f);
    ASSERT_EQ(made.getNbShapes(), 2u);
    EXPECT_FLOAT_EQ(made.getShapes()[0]->isCapsule()->getHeight(), 0.7f);
    // The capsule named material 1, which was refused, so it keeps the scene's default index 0.
    EXPECT_EQ(made.getShapes()[0]->getMaterial(), 0) << "a refused material leaves the default";
    EXPECT_EQ(made.getShapes()[1]->getMaterial(), notify.materials[0]->getMaterialIndex());
    EXPECT_TRUE(made.getShapes()[1]->getFlag(NX_TRIGGER_ON_ENTER));
    // The wall has no dynamic flag, so it is built static.
    EXPECT_FALSE(notify.actors[1]->isDynamic());
    EXPECT_EQ(notify.actors[1]->getShapes()[0]->getGroup(), 3);
    // A null collection gives false even when a scene is given.
    EXPECT_FALSE(NXU::instantiateCollection(nullptr, *world.sdk, world.scene, nullptr, nullptr));
}

// Each malformed document must load as null. releaseCollection is then called on that null too, so
// it must accept null.
TEST(NxuStream, HostileDocumentsFailCleanly)
{
    const std::string actor = "<actor><sphere radius='1'/></actor>";
    std::string deep = "<collection>";
    // Ten thousand actors are opened and never closed.
    for (int i = 0; i < 10000; ++i) {
        deep += "<actor>";
    }
    std::string many = "<collection>";
    // 5000 elements is more than the 4096 limit.
    for (int i = 0; i < 5000; ++i) {
        many += "<material/>";
    }
    many += "</collection>";
    const std::string whole = "<collection>" + actor + "</collection>";
    // These strings are built from C string literals, which stop at the first NUL. The binary case
    // therefore reaches the loader as only its ten marker bytes. The missing-actor case names
    // actor 1 when there is only one actor, which is one past the end. 1e99 overflows to infinity
    // when read as a float.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {whole.substr(0, whole.size() - 3), "truncated"},
        {"NXUSTREAM2\x00\x00\x01", "the binary form"},
        {deep, "deeply nested"},
        {many, "too many elements"},
        {"<!DOCTYPE c [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;'>]><collection/>", "entity declarations"},
        {"<collection><hinge/></collection>", "unknown element"},
        {"<collection><joint/></collection>", "a joint without a kind"},
        {"<collection><joint type='rope'/></collection>", "an unknown joint kind"},
        {"<collection>" + actor + "<joint type='fixed' actor0='0' actor1='1'/></collection>", "a joint naming a missing actor"},
        {"<collection><joint type='fixed' actor0='-1'/></collection>", "a negative actor index"},
        {"<collection><actor><sphere radius='1' colour='red'/></actor></collection>", "unknown attribute"},
        {"<collection><actor><sphere radius='nan'/></actor></collection>", "NaN"},
        {"<collection><actor><sphere radius='1e99'/></actor></collection>", "infinite after float conversion"},
        {"<collection><actor pose='1 0 0 0 1 0 0 0 1 1 2'/></collection>", "a pose one number short"},
        {"<collection><actor><sphere radius='1m'/></actor></collection>", "trailing text in a number"},
        {"<collection><actor group='40'/></collection>", "group beyond 31"},
        {"<collection><actor group='-1'/></collection>", "negative group"},
        {"<collection><material><sphere/></material></collection>", "a shape inside a material"},
        {"<collection><body/></collection>", "a body outside an actor"},
        {"<collection><actor><body/><body/></actor></collection>", "two bodies"},
        {"<collection/><collection/>", "two roots"},
        {"<actor/>", "no collection"},
        {"<collection><material restitutionCombineMode='9'/></collection>", "unknown combine mode"},
    };
    for (const auto& c : cases) {
        NXU::NxuPhysicsCollection* collection = LoadText(c.text);
        EXPECT_EQ(collection, nullptr) << c.why;
        NXU::releaseCollection(collection);
    }
    // Asking for the binary form does not fall back to XML when the marker is absent.
    EXPECT_EQ(NXU::loadCollection("x", NXU::FT_BINARY, whole.data(), int(whole.size())), nullptr);
    // Null memory with a nonzero length must fail instead of being read.
    EXPECT_EQ(NXU::loadCollection("x", NXU::FT_XML, nullptr, 10), nullptr);
}

// Of the five joints, only the hinge and the joint to the world should be made. One is refused by
// name, one joins the refused actor, which is never made, and the distance joint is expected not
// to be made either.
TEST(NxuStream, JointsJoinTheActorsTheyNameAtTheRootPose)
{
    NxuFixtureActor lid = FixtureBall("lid");
    lid.pose.t = {1.0f, 0.0f, 0.0f};
    NxuFixtureJoint hinge;
    hinge.name = "hinge";
    hinge.actor0 = 0;
    hinge.actor1 = 1;
    hinge.anchor = {0.5f, 0.0f, 0.0f};
    hinge.axis = {0.0f, 1.0f, 0.0f};
    NxuFixtureJoint toWorld = hinge;
    toWorld.type = "spherical";
    toWorld.name = "to world";
    // Written as -1, this joint is expected to come back joined to the world.
    toWorld.actor0 = -1;
    NxuFixtureJoint refused = hinge;
    refused.name = "refused";
    NxuFixtureJoint toRefusedActor = hinge;
    toRefusedActor.name = "to the refused actor";
    toRefusedActor.actor1 = 2;
    NxuFixtureJoint distance = hinge;
    distance.type = "distance";
    distance.name = "distance";
    const std::string text = WriteNxuCollection({}, {FixtureBall("box"), lid, FixtureBall("refused")},
                                                {hinge, toWorld, refused, toRefusedActor, distance});
    NXU::NxuPhysicsCollection* collection = LoadText(text);
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(NXU::getJointCount(*collection), 5);
    NxTestWorld world;
    CountingNotify notify;
    const NxMat34 root = NxTranslation(0.0f, 10.0f, 0.0f);
    ASSERT_TRUE(NXU::instantiateCollection(collection, *world.sdk, world.scene, &root, &notify));
    NXU::releaseCollection(collection);

    ASSERT_EQ(notify.joints.size(), 2u) << "refused, joined to a refused actor, or of a kind not carried: not made";
    EXPECT_EQ(world.scene->getNbJoints(), 2u);
    const NxJoint& made = *notify.joints[0];
    EXPECT_STREQ(made.getName(), "hinge");
    EXPECT_EQ(made.getType(), NX_JOINT_REVOLUTE);
    NxActor* first = nullptr;
    NxActor* second = nullptr;
    made.getActors(&first, &second);
    EXPECT_EQ(first, notify.actors[0]);
    EXPECT_EQ(second, notify.actors[1]);
    // The anchor 0.5 0 0 moved by the root gives 0.5 10 0. The axis is a direction, so the
    // translation leaves it at 0 1 0.
    EXPECT_NEAR((made.getGlobalAnchor() - NxVec3(0.5f, 10.0f, 0.0f)).magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((made.getGlobalAxis() - NxVec3(0.0f, 1.0f, 0.0f)).magnitude(), 0.0f, 1e-5f);
    EXPECT_EQ(notify.joints[1]->getType(), NX_JOINT_SPHERICAL);
    notify.joints[1]->getActors(&first, &second);
    EXPECT_EQ(first, nullptr) << "no index: the world";
}

// An actor with no shapes and a body whose only sphere has radius 0 cannot be built. Both are
// skipped without failing instantiation.
TEST(NxuStream, ActorsThePlatformCannotBuildAreSkipped)
{
    NXU::NxuPhysicsCollection* collection = LoadText(
        "<collection><actor name='empty'/><actor name='ok'><sphere radius='1'/></actor>"
        "<actor name='flat'><body/><sphere radius='0'/></actor></collection>");
    ASSERT_NE(collection, nullptr);
    NxTestWorld world;
    CountingNotify notify;
    EXPECT_TRUE(NXU::instantiateCollection(collection, *world.sdk, world.scene, nullptr, &notify));
    NXU::releaseCollection(collection);
    ASSERT_EQ(notify.actors.size(), 1u);
    EXPECT_STREQ(notify.actors[0]->getName(), "ok");
}

}  // namespace
