/*
 * Checks that cloning a template copies the cloth and soft body it holds into the target scene,
 * keeping name, group, owner and descriptor. It also checks that removing the copy releases them
 * from the platform scene at once.
 */
#include "engine/physics/ph_test_support.h"

namespace {

using PhysicsDeformables = PhysicsLayerTest;

TEST_F(PhysicsDeformables, CopiesMakeTheTemplatesClothsAndSoftBodiesAgainAndReleaseThemOnLeaving)
{
    cPHActor* source = LoadTemplate(WriteNxuCollection({}, {FixtureActor("pole", false)}));
    NxClothDesc clothDesc;
    clothDesc.name = "Flag";
    clothDesc.friction = 0.25f;
    auto* cloth = new cPHCloth(platform.scene->createCloth(clothDesc));
    source->AddCloth(cloth);
    // Group 4 set on the template cloth is expected again on the copy's platform cloth.
    cloth->SetGroup(4);
    NxSoftBodyDesc softDesc;
    softDesc.collisionGroup = 2;
    auto* softBody = new cPHSoftBody(platform.scene->createSoftBody(softDesc));
    // The soft body is named by hand and keeps group -1, so its copy keeps the descriptor's
    // collision group 2.
    softBody->SetName(cString("jelly"));
    source->AddSoftBody(softBody);
    EXPECT_TRUE(cloth->GetName().EqualsCStr("flag")) << "named after the platform object, lower-cased";
    EXPECT_EQ(cloth->PhysicsObject(), source);

    NxScene& target = *scene->PhysXScene();
    cPHActor* copy = cPHScene::CloneObject(scene, source, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Cloths().Count(), 1);
    ASSERT_EQ(copy->SoftBodies().Count(), 1);
    EXPECT_EQ(target.getNbCloths(), 1u);
    EXPECT_EQ(target.getNbSoftBodies(), 1u);

    const cPHCloth* clothCopy = copy->Cloths()[0];
    EXPECT_TRUE(clothCopy->GetName().EqualsCStr("flag"));
    EXPECT_EQ(clothCopy->Scene(), scene);
    EXPECT_EQ(clothCopy->PhysicsObject(), copy);
    ASSERT_NE(clothCopy->Cloth(), nullptr);
    EXPECT_EQ(&clothCopy->Cloth()->getScene(), &target);
    EXPECT_EQ(clothCopy->Cloth()->userData, clothCopy);
    EXPECT_EQ(clothCopy->Cloth()->getGroup(), 4) << "the template part's group";
    NxClothDesc saved;
    clothCopy->Cloth()->saveToDesc(saved);
    EXPECT_EQ(saved.friction, 0.25f) << "made from the template's descriptor";
    const cPHSoftBody* softCopy = copy->SoftBodies()[0];
    EXPECT_TRUE(softCopy->GetName().EqualsCStr("jelly"));
    EXPECT_EQ(softCopy->Group(), -1);
    EXPECT_EQ(softCopy->SoftBody()->getGroup(), 2) << "group -1 leaves the descriptor's";

    // Unlike actors, which wait for the next step, cloths and soft bodies are gone as soon as the
    // copy is removed.
    scene->RemoveObject(copy);
    EXPECT_EQ(target.getNbCloths(), 0u) << "released at once";
    EXPECT_EQ(target.getNbSoftBodies(), 0u);
}

}  // namespace
