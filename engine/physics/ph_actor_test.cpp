/*
 * Tests how a physics object built from a fixture collection binds its bodies to a node tree,
 * applies kinematic and static modes, resolves body and collision groups, moves kinematic actors
 * after their nodes, and links an area to a body. Each test writes a collection with
 * WriteNxuCollection and loads it as a template with LoadTemplate, cloning it first where a scene
 * is needed. It then calls BindToNodes, SetGroup or the sync helper and reads the result back from
 * the platform actors.
 */
#include "engine/physics/ph_test_support.h"

namespace {

using PhysicsObject = PhysicsLayerTest;

// A node tree in pre-order: car { wheel { Wheel }, Body, "" { WHEEL } }.
struct CarNodes {
    c3DNode* car;
    c3DNode* wheel;
    c3DNode* innerWheel;
    c3DNode* body;
    c3DNode* unnamed;
};

// Pre-order here is car, wheel, Wheel, Body, the unnamed node, WHEEL. Actor names are cut at the
// first _px and both sides are lower-cased, so "WHEEL_px01" becomes "wheel" and matches the outer
// wheel node before the inner Wheel.
TEST_F(PhysicsObject, BodiesBindToTheFirstNodeInPreOrderNamedAsTheBodyUpToPx)
{
    CarNodes nodes{};
    nodes.car = Node("car");
    nodes.wheel = Node("wheel", nodes.car);
    nodes.innerWheel = Node("Wheel", nodes.wheel);
    nodes.body = Node("Body", nodes.car);
    nodes.unnamed = Node("", nodes.car);
    Node("WHEEL", nodes.unnamed);

    struct Case {
        const char* actor;
        c3DNode* node;
        const char* why;
    };
    const Case cases[] = {
        {"WHEEL_px01", nodes.wheel, "cut at _px, lower-cased, first in pre-order"},
        {"body", nodes.body, "node names compare lower-cased"},
        {"body_px1_px2", nodes.body, "cut at the first _px"},
        {"_px_hull", nodes.unnamed, "an empty name finds the first unnamed node"},
        {"roof", nodes.car, "no node of that name: the root"},
        {"car", nodes.car, "the root is compared first"},
    };
    std::vector<NxuFixtureActor> actors;
    for (const Case& c : cases) {
        actors.push_back(FixtureActor(c.actor, false));
    }
    cPHActor* object = LoadTemplate(WriteNxuCollection({}, actors));
    // The two flags after the root are the kinematic and static modes, as the mode test below
    // shows, so every body here is bound static.
    object->BindToNodes(nodes.car, false, true);

    EXPECT_EQ(object->RootNode(), nodes.car);
    // There is one body per fixture actor, in collection order, so body i is checked against case
    // i.
    ASSERT_EQ(object->Bodies().Count(), static_cast<int32_t>(std::size(cases)));
    for (int32_t i = 0; i < object->Bodies().Count(); ++i) {
        EXPECT_EQ(object->Bodies()[i]->Node(), cases[i].node) << cases[i].actor << ": " << cases[i].why;
        EXPECT_TRUE(object->Bodies()[i]->IsStatic());
    }
}

TEST_F(PhysicsObject, AnUnnamedRootTakesBodiesNamedFromPx)
{
    // Both nodes are unnamed. "_px" cuts to an empty name, and the root, compared first, wins over
    // its unnamed child.
    c3DNode* root = Node("");
    Node("", root);
    cPHActor* object = LoadTemplate(WriteNxuCollection({}, {FixtureActor("_px", false)}));
    object->BindToNodes(root, false, true);
    EXPECT_EQ(object->Bodies()[0]->Node(), root);
}

TEST_F(PhysicsObject, BindingModesSetKinematicFlagsAndMasses)
{
    struct Case {
        bool kinematic;
        bool isStatic;
        bool flag;
        float mass;
        const char* why;
    };
    const Case cases[] = {
        {true, false, true, 10.0f, "kinematic: the flag is raised, the mass becomes 10"},
        {false, false, false, 10.0f, "dynamic: no flag, mass 10"},
        {true, true, false, 1.0f, "static: flags and mass untouched"},
    };
    for (const Case& c : cases) {
        // A fresh template is loaded each time, so every case starts from the unit mass with no
        // kinematic flag.
        cPHActor* object = LoadTemplate(WriteNxuCollection({}, {FixtureActor("crate", true)}));
        cPHBody* body = object->Bodies()[0];
        ASSERT_FLOAT_EQ(body->Actor()->getMass(), 1.0f) << "a unit box of density 1";
        object->BindToNodes(Node("crate"), c.kinematic, c.isStatic);
        EXPECT_EQ(body->IsKinematic(), c.flag) << c.why;
        EXPECT_EQ(body->Actor()->readBodyFlag(NX_BF_KINEMATIC), c.flag) << c.why;
        EXPECT_FLOAT_EQ(body->Actor()->getMass(), c.mass) << c.why;
        EXPECT_EQ(body->IsStatic(), c.isStatic) << c.why;
    }
}

TEST_F(PhysicsObject, BodyGroupsStandForTheObjectsGroupWhenNegative)
{
    NxuFixtureActor actor = FixtureActor("crate", false);
    // A second shape makes the group loop cover more than one shape.
    actor.shapes.push_back(actor.shapes[0]);
    cPHActor* object = LoadTemplate(WriteNxuCollection({}, {actor}));
    cPHBody* body = object->Bodies()[0];
    NxActor* platformActor = body->Actor();
    object->SetGroup(2);
    EXPECT_EQ(body->Group(), 2);

    // The stored group is 2, so -1 is a change. It resolves to the object's group 2 and is set on
    // the actor and both shapes.
    body->SetGroup(-1);
    EXPECT_EQ(platformActor->getGroup(), 2);
    for (NxU32 i = 0; i < platformActor->getNbShapes(); ++i) {
        EXPECT_EQ(platformActor->getShapes()[i]->getGroup(), 2) << "shape " << i;
    }

    platformActor->setGroup(7);
    // The stored group is already -1, so this returns early and the 7 written straight to the
    // actor survives.
    body->SetGroup(-1);
    EXPECT_EQ(platformActor->getGroup(), 7) << "an unchanged group sets nothing";
}

TEST_F(PhysicsObject, CollisionGroupGoesOnEveryBodysActorAndShapes)
{
    cPHActor* object = LoadTemplate(WriteNxuCollection({}, {FixtureActor("a", true), FixtureActor("b", false)}));
    // Both the dynamic and the static body take 31 as applied group, actor group and first shape's
    // group.
    object->SetCollisionGroup(31);
    for (int32_t i = 0; i < object->Bodies().Count(); ++i) {
        const cPHBody* body = object->Bodies()[i];
        EXPECT_EQ(body->AppliedGroup(), 31);
        EXPECT_EQ(body->Actor()->getGroup(), 31);
        EXPECT_EQ(body->Actor()->getShapes()[0]->getGroup(), 31);
    }
}

TEST_F(PhysicsObject, KinematicBodiesFollowTheirNodes)
{
    cPHActor* source = LoadTemplate(WriteNxuCollection({}, {FixtureActor("lift", true)}));
    cPHActor* object = cPHScene::CloneObject(scene, source, nullptr);
    c3DNode* root = Node("root");
    // The root at z 5 plus the lift's local (1, 2, 0) puts the lift node at world (1, 2, 5).
    root->SetLocalMatrix(FromPhysXPose(NxTranslation(0, 0, 5)));
    c3DNode* lift = Node("lift", root);
    lift->SetLocalMatrix(FromPhysXPose(NxTranslation(1, 2, 0)));
    object->BindToNodes(root, true, false);
    cPHBody* body = object->Bodies()[0];
    ASSERT_EQ(scene->KinematicBodies().Count(), 1);
    EXPECT_EQ(scene->KinematicBodies()[0], body);

    // With teleport true, the actor is placed before any step is taken.
    SyncPhysicsBodiesToNodes(*object, true);
    EXPECT_EQ(body->Actor()->getGlobalPosition(), NxVec3(1, 2, 5)) << "a teleport moves at once";

    lift->SetLocalMatrix(FromPhysXPose(NxTranslation(1, 3, 0)));
    // Without teleport, the move to (1, 3, 5) is expected to be carried out by the next step. The
    // teleport to (9, 9, 9), made while that step runs, must not show after the fetch.
    SyncPhysicsBodiesToNodes(*object, false);
    scene->Simulate(NxTestWorld::kStep);
    lift->SetLocalMatrix(FromPhysXPose(NxTranslation(9, 9, 9)));
    SyncPhysicsBodiesToNodes(*object, true);
    scene->FetchResults();
    EXPECT_EQ(body->Actor()->getGlobalPosition(), NxVec3(1, 3, 5)) << "the step carried out the move, none was made during it";

    // Rebinding the same nodes as dynamic clears the kinematic flag, which takes the body off the
    // scene's list.
    object->BindToNodes(root, false, false);
    EXPECT_EQ(scene->KinematicBodies().Count(), 0) << "a body made dynamic leaves the kinematic list";
}

TEST_F(PhysicsObject, AreaReleasesItsBodyAndLink)
{
    cPHActor* object = LoadTemplate(WriteNxuCollection({}, {FixtureActor("zone", false)}));
    cPHBody* body = object->Bodies()[0];
    auto* area = new cPHArea;
    area->AddRef();
    area->SetBody(body);
    EXPECT_EQ(body->AreaLink().Get(), area);
    // The count of 2 is the template's reference plus the one SetBody takes.
    EXPECT_EQ(body->RefCount(), 2);
    // Releasing the area is expected to run its destructor, which clears the link and gives back
    // the body reference.
    area->Release();
    EXPECT_EQ(body->AreaLink().Get(), nullptr);
    EXPECT_EQ(body->RefCount(), 1);
}

}  // namespace
