/*
 * Tests joints read from a collection. A template's joint becomes a named part whose anchor and
 * axis BindToNodes moves to the first actor's centre of mass. A cloned hinge joins the cloned
 * bodies and holds a falling door at its pivot, and a joint whose actor was not copied is joined
 * to the world. Leaving a scene or unloading the template releases joints at once, while actors
 * wait for the next step.
 */
#include "engine/physics/ph_test_support.h"

namespace {

using PhysicsJoints = PhysicsLayerTest;

// A static frame at the origin and a dynamic door 1 m along x, hinged at the origin about z
// (the door first, so that its centre of mass is the joint's first actor's).
std::string DoorCollection(const char* kind = "revolute")
{
    // The door is actor 0 and the frame actor 1, matching the hinge's actor0 and actor1 indices.
    NxuFixtureActor door = FixtureActor("Door_px1", true);
    door.pose = NxTranslation(1.0f, 0.0f, 0.0f);
    door.shapes[0].dimensions = {0.2f, 0.2f, 0.2f};
    NxuFixtureJoint hinge;
    hinge.type = kind;
    hinge.name = "Hinge";
    hinge.actor0 = 0;
    hinge.actor1 = 1;
    return WriteNxuCollection({}, {door, FixtureActor("frame", false)}, {hinge});
}

TEST_F(PhysicsJoints, ACollectionJointBecomesAPartThatBindToNodesPlaces)
{
    cPHActor* object = LoadTemplate(DoorCollection());
    ASSERT_EQ(object->Joints().Count(), 1);
    cPHJoint* joint = object->Joints()[0];
    EXPECT_TRUE(joint->GetName().EqualsCStr("hinge")) << "lower-cased";
    EXPECT_EQ(joint->PhysicsObject(), object);
    ASSERT_NE(joint->Joint(), nullptr);
    EXPECT_EQ(joint->Joint()->userData, joint);
    EXPECT_EQ(joint->Joint()->getGlobalAnchor(), NxVec3(0.0f, 0.0f, 0.0f));

    cPHBody* door = object->Bodies()[0];
    // Shifting the door's centre of mass by 0.5 in y puts it at world (1, 0.5, 0), which only a
    // static bind keeps.
    door->Actor()->setCMassOffsetLocalPosition({0.0f, 0.5f, 0.0f});
    struct Case {
        bool isStatic;
        NxVec3 centre;
        const char* why;
    };
    const Case cases[] = {
        {true, {1.0f, 0.5f, 0.0f}, "static: the mass stays, the joint still moves to the first actor's centre"},
        {false, {1.0f, 0.0f, 0.0f}, "dynamic: the mass is recomputed from the shapes first"},
    };
    for (const Case& c : cases) {
        // Both cases bind the same object in turn. The dynamic case recomputes the mass from the
        // shapes and so undoes the offset set above.
        object->BindToNodes(Node("door"), false, c.isStatic);
        EXPECT_EQ(door->Actor()->getCMassGlobalPosition(), c.centre) << c.why;
        EXPECT_NEAR((joint->Joint()->getGlobalAnchor() - c.centre).magnitude(), 0.0f, 1e-5f) << c.why;
        // The expected axis is the centre's direction from the origin. (1, 0.5, 0) scaled by
        // 1/1.118 gives about (0.894, 0.447, 0), and (1, 0, 0) stays as it is.
        const NxVec3 axis = c.centre * (1.0f / c.centre.magnitude());
        EXPECT_NEAR((joint->Joint()->getGlobalAxis() - axis).magnitude(), 0.0f, 1e-5f) << c.why << ": the axis too";
    }
}

TEST_F(PhysicsJoints, AClonedHingeJoinsTheCopiesAndKeepsThemAtThePivot)
{
    cPHActor* source = LoadTemplate(DoorCollection());
    cPHActor* copy = cPHScene::CloneObject(scene, source, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Joints().Count(), 1);
    const cPHJoint* joint = copy->Joints()[0];
    EXPECT_TRUE(joint->GetName().EqualsCStr("hinge"));
    EXPECT_EQ(joint->PhysicsObject(), copy);
    EXPECT_EQ(joint->Scene(), scene);
    ASSERT_NE(joint->Joint(), nullptr);
    EXPECT_EQ(&joint->Joint()->getScene(), scene->PhysXScene());
    EXPECT_EQ(joint->Joint()->getType(), NX_JOINT_REVOLUTE);
    NxActor* actors[2] = {};
    joint->Joint()->getActors(&actors[0], &actors[1]);
    EXPECT_EQ(actors[0], copy->Bodies()[0]->Actor());
    EXPECT_EQ(actors[1], copy->Bodies()[1]->Actor());

    NxActor* door = actors[0];
    // Thirty steps of 1/60 s make up the half second the checks below speak of.
    for (int step = 0; step < 30; ++step) {
        scene->Simulate(1.0f / 60.0f);
        scene->FetchResults();
    }
    const NxMat34 pose = door->getGlobalPose();
    EXPECT_LT(pose.t.y, -0.5f) << "half a second after its release the door hangs near its lowest point";
    // (-1, 0, 0) in the door's frame is its hinge end, 1 m back from its centre, which must stay
    // within 0.03 of the origin.
    EXPECT_LT((pose * NxVec3(-1.0f, 0.0f, 0.0f)).magnitude(), 0.03f) << "its hinge end stays at the pivot";
    // The rotation's z column staying on z means every turn is about the hinge axis.
    EXPECT_LT((pose.M.getColumn(2) - NxVec3(0.0f, 0.0f, 1.0f)).magnitude(), 0.01f) << "it turns about the hinge axis only";
}

TEST_F(PhysicsJoints, AJointWhoseActorHasNoCopyJoinsTheWorldInItsPlace)
{
    cPHActor* source = LoadTemplate(DoorCollection("spherical"));
    // Releasing the frame's only shape leaves a body the clone skips, so the joint's actor index 1
    // has no copy.
    source->Bodies()[1]->Actor()->releaseShape(*source->Bodies()[1]->Actor()->getShapes()[0]);
    cPHActor* copy = cPHScene::CloneObject(scene, source, nullptr);
    ASSERT_EQ(copy->Bodies().Count(), 1) << "a template body without shapes is not copied";
    ASSERT_EQ(copy->Joints().Count(), 1);
    NxActor* actors[2] = {};
    copy->Joints()[0]->Joint()->getActors(&actors[0], &actors[1]);
    EXPECT_EQ(actors[0], copy->Bodies()[0]->Actor());
    EXPECT_EQ(actors[1], nullptr) << "past the copy's bodies: null";
}

TEST_F(PhysicsJoints, LeavingASceneReleasesJointsAtOnceAndActorsBeforeTheNextStep)
{
    NxScene& platform = *scene->PhysXScene();
    cPHScene* other = server->CreateScene(cString("other"));
    ASSERT_NE(other, nullptr);
    cPHActor* source = LoadTemplate(DoorCollection());
    // Each pass clones a fresh copy, so both ways of leaving start from one joint in the platform
    // scene.
    for (const bool remove : {true, false}) {
        const char* how = remove ? "RemoveObject" : "SetScene to another scene";
        cPHActor* copy = Keep(cPHScene::CloneObject(scene, source, nullptr));
        ASSERT_EQ(platform.getNbJoints(), 1u) << how;
        const NxU32 actors = platform.getNbActors();
        if (remove) {
            scene->RemoveObject(copy);
        } else {
            copy->SetScene(other);
        }
        EXPECT_EQ(platform.getNbJoints(), 0u) << how << ": the joint goes at once";
        EXPECT_EQ(copy->Joints()[0]->Joint(), nullptr) << how;
        EXPECT_EQ(copy->Joints()[0]->Scene(), remove ? nullptr : other) << how;
        // Actors go through the old scene's release list, so the door and the frame leave the
        // count only after a step.
        EXPECT_EQ(platform.getNbActors(), actors) << how << ": the actors wait for the next step";
        scene->Simulate(1.0f / 60.0f);
        scene->FetchResults();
        EXPECT_EQ(platform.getNbActors(), actors - 2) << how;
        scene->RemoveObject(copy);   // still listed in the first scene after SetScene
    }
}

TEST_F(PhysicsJoints, UnloadingATemplateReleasesItsJoints)
{
    // The template was instantiated in the server's default scene, where its joint and both actors
    // are expected gone without any step.
    NxScene& platform = *server->DefaultScene();
    auto* resource = Keep(new cPHResource);
    ASSERT_TRUE(LoadPayload(*resource, NxbPayload(DoorCollection())));
    ASSERT_EQ(platform.getNbJoints(), 1u);
    resource->Unload();
    EXPECT_EQ(platform.getNbJoints(), 0u);
    EXPECT_EQ(platform.getNbActors(), 0u);
}

}  // namespace
