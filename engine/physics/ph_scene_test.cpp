/*
 * Tests the engine physics scene. It covers cloning a loaded template into the scene (bodies,
 * names, groups, poses, shared materials, and shapeless actors that are left out) and collision
 * group changes queued during a step. It also covers delayed release of removed objects, nodes
 * moved by dynamic bodies, stopping a step, scene removal through the server, and the object
 * reference that clones a resource at a node. Each test starts from the fixture's server and its
 * engine scene "world".
 */
#include "engine/physics/ph_object_ref.h"
#include "engine/physics/ph_test_support.h"

namespace {

using PhysicsScene = PhysicsLayerTest;

// A collection material at the index, with equal static and dynamic friction.
NxuFixtureMaterial Material(NxU32 index, float friction, float restitution)
{
    NxuFixtureMaterial material;
    material.index = index;
    material.desc.dynamicFriction = friction;
    material.desc.staticFriction = friction;
    material.desc.restitution = restitution;
    return material;
}

TEST_F(PhysicsScene, CloneCopiesEveryBodyIntoTheScene)
{
    NxuFixtureActor crate = FixtureActor("Crate", true);
    crate.pose = NxTranslation(0, 4, 0);
    // The crate is dynamic at y = 4; the second actor is a static capsule.
    cPHActor* source = LoadTemplate(WriteNxuCollection({}, {crate, FixtureActor("post_px", false, NX_SHAPE_CAPSULE)}));
    source->SetName(cString("props"));
    source->SetGroup(2);
    // The second body gets group 5, unlike the object's group 2, so the copies show that each body
    // keeps its own group.
    source->Bodies()[1]->SetGroup(5);
    source->Bodies()[1]->SetStatic(true);

    // A placement 10 m along x: only the static copy's shapes take it, while the dynamic crate
    // stays at the template's (0, 4, 0).
    const mat4x3 placement = FromPhysXPose(NxTranslation(10, 0, 0));
    cPHActor* copy = cPHScene::CloneObject(scene, source, &placement);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Scene(), scene);
    ASSERT_EQ(scene->Objects().Count(), 1);
    EXPECT_EQ(scene->Objects()[0], copy);
    EXPECT_TRUE(copy->GetName().EqualsCStr("props"));
    EXPECT_EQ(copy->Group(), 2);
    EXPECT_TRUE(copy->HasDynamicBody());
    ASSERT_EQ(copy->Bodies().Count(), 2);
    EXPECT_EQ(scene->PhysXScene()->getNbActors(), 2u);

    const cPHBody* crateCopy = copy->Bodies()[0];
    const cPHBody* postCopy = copy->Bodies()[1];
    // The collection names the actor "Crate", but the copied body is expected to be named "crate".
    EXPECT_TRUE(crateCopy->GetName().EqualsCStr("crate"));
    EXPECT_EQ(crateCopy->PhysicsObject(), copy);
    // Each copy's platform actor lives in the scene's platform scene and points back to its engine
    // body through userData.
    EXPECT_EQ(&crateCopy->Actor()->getScene(), scene->PhysXScene());
    EXPECT_EQ(crateCopy->Actor()->userData, crateCopy);
    EXPECT_EQ(crateCopy->Actor()->getGlobalPosition(), NxVec3(0, 4, 0)) << "a dynamic actor keeps the template's pose";
    EXPECT_EQ(crateCopy->Actor()->getGroup(), 2) << "the template body's group";
    EXPECT_EQ(postCopy->Actor()->getGroup(), 5);
    EXPECT_TRUE(postCopy->IsStatic());
    EXPECT_EQ(postCopy->Actor()->getShapes()[0]->getLocalPose().t, NxVec3(10, 0, 0)) << "a static actor's shapes take the pose";

    // A null template or a null scene gives no copy.
    EXPECT_EQ(cPHScene::CloneObject(scene, nullptr, nullptr), nullptr);
    EXPECT_EQ(cPHScene::CloneObject(nullptr, source, nullptr), nullptr);
}

TEST_F(PhysicsScene, EqualTemplateMaterialsShareOneTargetMaterial)
{
    // The highest index before the clone, so the test counts only the materials the clone adds.
    const NxMaterialIndex before = scene->PhysXScene()->getHighestMaterialIndex();
    // Materials 1 and 2 have equal descriptions, 3 differs, and actor d uses material 0.
    cPHActor* source = LoadTemplate(WriteNxuCollection(
        {Material(1, 0.5f, 0.25f), Material(2, 0.5f, 0.25f), Material(3, 0.9f, 0.0f)},
        {FixtureActor("a", false, NX_SHAPE_BOX, 1), FixtureActor("b", false, NX_SHAPE_BOX, 2),
         FixtureActor("c", false, NX_SHAPE_BOX, 3), FixtureActor("d", false, NX_SHAPE_BOX, 0)}));
    cPHActor* copy = cPHScene::CloneObject(scene, source, nullptr);
    ASSERT_EQ(copy->Bodies().Count(), 4);
    auto materialOf = [&](int32_t body) { return copy->Bodies()[body]->Actor()->getShapes()[0]->getMaterial(); };

    EXPECT_EQ(materialOf(0), materialOf(1)) << "equal descriptions share one material";
    EXPECT_NE(materialOf(0), materialOf(2));
    EXPECT_EQ(materialOf(3), 0) << "the default material stays";
    // Two new materials: one for the shared description of 1 and 2, and one for 3; material 0 adds
    // none.
    EXPECT_EQ(scene->PhysXScene()->getHighestMaterialIndex(), before + 2) << "one material per distinct description";
    const NxMaterialDesc& shared = scene->PhysXScene()->getMaterialFromIndex(materialOf(0))->desc();
    EXPECT_EQ(shared.restitution, 0.25f);

    cPHScene::CloneObject(scene, source, nullptr);
    EXPECT_EQ(scene->PhysXScene()->getHighestMaterialIndex(), before + 2) << "a second copy finds the materials made";
}

TEST_F(PhysicsScene, AnActorWithAShapeThatCannotBeCopiedIsLeftOut)
{
    cPHActor* source = LoadTemplate(WriteNxuCollection({}, {FixtureActor("a", false), FixtureActor("b", false)}));
    // Body a loses its only shape, so its actor has nothing to copy.
    source->Bodies()[0]->Actor()->releaseShape(*source->Bodies()[0]->Actor()->getShapes()[0]);
    cPHActor* copy = cPHScene::CloneObject(scene, source, nullptr);
    ASSERT_EQ(copy->Bodies().Count(), 1) << "an actor without shapes is not copied";
    EXPECT_TRUE(copy->Bodies()[0]->GetName().EqualsCStr("b"));
}

TEST_F(PhysicsScene, GroupChangeDuringAStepReachesThePlatformAfterTheFetch)
{
    cPHActor* copy = cPHScene::CloneObject(scene, LoadTemplate(WriteNxuCollection({}, {FixtureActor("a", true)})), nullptr);
    NxActor* actor = copy->Bodies()[0]->Actor();
    // Set before any step, so group 1 has reached the actor by the time the step starts.
    copy->SetCollisionGroup(1);

    scene->Simulate(NxTestWorld::kStep);
    // Two changes are queued during the step; once they apply in order, only the last one, 2, is
    // left.
    copy->SetCollisionGroup(31);
    copy->SetCollisionGroup(2);
    EXPECT_EQ(actor->getGroup(), 1) << "nothing changes during the step";
    EXPECT_EQ(actor->getShapes()[0]->getGroup(), 1);
    // Stopping ends the step without a fetch, so the queue stays for the next one.
    scene->StopRunning();
    EXPECT_EQ(actor->getGroup(), 1) << "stopping keeps the changes queued";

    scene->Simulate(NxTestWorld::kStep);
    scene->FetchResults();
    EXPECT_EQ(actor->getGroup(), 2) << "the changes apply in order after the fetch";
    EXPECT_EQ(actor->getShapes()[0]->getGroup(), 2);
    EXPECT_EQ(copy->Bodies()[0]->AppliedGroup(), 2);
}

TEST_F(PhysicsScene, GroupChangeOfAnObjectGoneBeforeTheFetchIsDropped)
{
    cPHActor* copy = cPHScene::CloneObject(scene, LoadTemplate(WriteNxuCollection({}, {FixtureActor("a", true)})), nullptr);
    scene->Simulate(NxTestWorld::kStep);
    // Queued for an object that is then removed; the fetch drops the change, and after the next
    // step the scene holds no actors.
    copy->SetCollisionGroup(3);
    scene->RemoveObject(copy);
    scene->FetchResults();
    scene->Simulate(NxTestWorld::kStep);
    scene->FetchResults();
    EXPECT_EQ(scene->PhysXScene()->getNbActors(), 0u);
}

TEST_F(PhysicsScene, RemovalReleasesActorsAtTheNextSimulate)
{
    cPHActor* source = LoadTemplate(WriteNxuCollection({}, {FixtureActor("a", true), FixtureActor("b", false)}));
    cPHActor* kept = cPHScene::CloneObject(scene, source, nullptr);
    cPHActor* removed = cPHScene::CloneObject(scene, source, nullptr);
    // Held by the test so the object outlives the scene's reference and can be inspected after
    // removal.
    removed->AddRef();
    NxActor* actor = removed->Bodies()[0]->Actor();

    scene->Simulate(NxTestWorld::kStep);
    // Removed during the step: the object is detached at once, but its two actors are only
    // released when the next Simulate begins.
    scene->RemoveObject(removed);
    EXPECT_EQ(removed->Scene(), nullptr);
    EXPECT_EQ(removed->Bodies()[0]->Actor(), nullptr);
    EXPECT_EQ(actor->userData, nullptr);
    ASSERT_EQ(scene->Objects().Count(), 1);
    EXPECT_EQ(scene->Objects()[0], kept);
    EXPECT_EQ(removed->RefCount(), 1) << "the scene dropped its reference";
    scene->FetchResults();
    // Four actors: two per copy, with the removed copy's two still waiting.
    EXPECT_EQ(scene->PhysXScene()->getNbActors(), 4u) << "released only before the next step";
    EXPECT_EQ(scene->PendingReleases(), 2);

    scene->Simulate(NxTestWorld::kStep);
    EXPECT_EQ(scene->PhysXScene()->getNbActors(), 2u);
    EXPECT_EQ(scene->PendingReleases(), 0);
    scene->FetchResults();
    removed->Release();
}

TEST_F(PhysicsScene, MovedDynamicBodiesMoveTheirNodes)
{
    NxuFixtureActor ball = FixtureActor("ball", true, NX_SHAPE_SPHERE);
    // Both start 10 m up; the server's scenes have gravity, so the dynamic ball falls.
    ball.pose = NxTranslation(1, 10, 0);
    NxuFixtureActor block = FixtureActor("block", true);
    block.pose = NxTranslation(5, 10, 0);
    cPHActor* copy = cPHScene::CloneObject(scene, LoadTemplate(WriteNxuCollection({}, {ball, block})), nullptr);
    c3DNode* root = Node("root");
    // The root is offset 3 m along z, yet the ball node's world matrix is still expected to equal
    // the actor pose.
    root->SetLocalMatrix(FromPhysXPose(NxTranslation(0, 0, 3)));
    c3DNode* ballNode = Node("ball", root);
    c3DNode* blockNode = Node("block", root);
    copy->BindToNodes(root, false, false);
    // Made static after binding, so its node is expected to stay at identity.
    copy->Bodies()[1]->SetStatic(true);

    // Each pass fetches the previous step (none on the first pass) and starts the next, giving
    // three steps.
    for (int i = 0; i < 3; ++i) {
        scene->FetchResults();
        scene->Simulate(NxTestWorld::kStep);
    }
    scene->FetchResults();

    const NxMat34 pose = copy->Bodies()[0]->Actor()->getGlobalPose();
    EXPECT_LT(pose.t.y, 10.0f) << "the ball fell";
    const mat4x3& world = ballNode->GetWorldMatrix();
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(world.m[row][3], (&pose.t.x)[row], 1e-5f) << "the node's world matrix is the actor's pose, row " << row;
    }
    EXPECT_TRUE(Mat4x3Equal(blockNode->LocalMatrix(), kMat4x3Identity)) << "a static body moves no node";
    EXPECT_TRUE(Mat4x3Equal(root->LocalMatrix(), FromPhysXPose(NxTranslation(0, 0, 3))));
}

TEST_F(PhysicsScene, StopRunningEndsAStepOnly)
{
    cPHActor* copy = cPHScene::CloneObject(scene, LoadTemplate(WriteNxuCollection({}, {FixtureActor("a", true)})), nullptr);
    // Stopping with no step running leaves the scene not simulating.
    scene->StopRunning();
    EXPECT_FALSE(scene->IsSimulating());

    scene->Simulate(NxTestWorld::kStep);
    // Unlike a fetch, stopping the step also releases the actors of an object removed during it:
    // none are pending and none are left.
    scene->RemoveObject(copy);
    scene->StopRunning();
    EXPECT_FALSE(scene->IsSimulating());
    EXPECT_EQ(scene->PendingReleases(), 0);
    EXPECT_EQ(scene->PhysXScene()->getNbActors(), 0u);
}

TEST_F(PhysicsScene, ServerRemovesItsScenesAndTheirPlatformScenes)
{
    // Three platform scenes: the fixture's default scene, the platform scene of "world" and that
    // of "second".
    cPHScene* second = server->CreateScene(cString("second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(platform.sdk->getNbScenes(), 3u);
    server->RemoveScene(scene);
    ASSERT_EQ(server->Scenes().Count(), 1);
    EXPECT_EQ(server->Scenes()[0], second);
    EXPECT_EQ(platform.sdk->getNbScenes(), 2u);
}

TEST_F(PhysicsScene, EntityObjectRefCopiesTheTemplateAtTheNodeAndLeavesTheSceneOnReset)
{
    auto* resource = Keep(new cPHResource);
    ASSERT_TRUE(LoadPayload(*resource, NxbPayload(WriteNxuCollection({}, {FixtureActor("crate", false)}))));
    c3DNode* node = Node("crate");
    node->SetLocalMatrix(FromPhysXPose(NxTranslation(0, 0, 7)));
    cObject* owner = Keep(new cPHCollideParams);

    cPHObjectRef ref;
    // Create needs a node, a physics resource and a scene; each failing case returns false.
    EXPECT_FALSE(ref.Create(resource, nullptr, owner, scene)) << "no node";
    EXPECT_FALSE(ref.Create(Keep(new cPHBResource), node, owner, scene)) << "not a physics collection";
    ASSERT_TRUE(ref.Create(resource, node, owner, scene));
    EXPECT_EQ(ref->Owner().Get(), owner);
    EXPECT_EQ(ref->Scene(), scene);
    // The static crate's shape sits at the node's translation, (0, 0, 7).
    EXPECT_EQ(ref->Bodies()[0]->Actor()->getShapes()[0]->getLocalPose().t, NxVec3(0, 0, 7));

    cPHActor* object = ref.Get();
    // Held so the object can be checked after Reset drops the reference's hold.
    object->AddRef();
    ref.Reset();
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->Owner().Get(), nullptr);
    EXPECT_EQ(object->Scene(), nullptr);
    EXPECT_EQ(scene->Objects().Count(), 0);
    object->Release();

    EXPECT_FALSE(ref.Create(resource, node, owner, nullptr)) << "no physics scene";
}

}  // namespace
