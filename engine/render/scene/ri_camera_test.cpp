/*
 * Checks four things: a camera's matrices yield its world frame; the blur, depth-of-field and
 * frustum defaults hold; ApplyConstants places each value in the global register image; and the
 * frustum corners span the near and far planes.
 */
#include "engine/render/scene/ri_camera.h"

#include "engine/render/draw/well_known_constants.h"
#include "engine/render/scene/scene_test_fixture.h"

class RenderCameraTest : public RenderSceneTest {
protected:
    // Reads a well-known global constant directly from the server's register image, at the value
    // offset that constant was given.
    const float* Constant(int32_t row) const
    {
        return m_server->RegisterImage() + m_server->Constant(m_server->WellKnownIndex(row)).valueOffset;
    }
};

TEST_F(RenderCameraTest, MatricesGiveTheWorldFrameAndTheDefaultsHold)
{
    cRICamera* camera = Camera({1, 2, 3});
    EXPECT_FLOAT_EQ(camera->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(camera->Position().z, 3.0f);
    EXPECT_FLOAT_EQ(camera->ViewDirection().z, 1.0f);
    const float blur[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float dof[4] = {250.0f, 500.0f, 5.0f, 500.0f};
    EXPECT_TRUE(std::equal(blur, blur + 4, camera->BlurPercent()));
    EXPECT_TRUE(std::equal(dof, dof + 4, camera->DOFParams()));
    // A default description leaves every plane zeroed, and the member initializer sets the count
    // to 6.
    EXPECT_EQ(cRICamera(cRICameraDesc{}).Frustum().count, 6) << "the planes are unset, the count is 6";
}

TEST_F(RenderCameraTest, ConstantsReachTheGlobalBlock)
{
    cRICamera* camera = Camera({4, 5, 6});
    camera->SetBlurPercentZ(0.25f);
    camera->SetBlurPercentW(0.75f);
    const float post[4] = {1, 2, 3, 4};
    camera->SetPostParams(post);
    camera->ApplyConstants();
    EXPECT_EQ(Constant(kConstCamPos)[0], 4.0f);
    EXPECT_EQ(Constant(kConstCamPos)[2], 6.0f);
    EXPECT_EQ(Constant(kConstCamDirView)[2], 1.0f);
    // The view is written as twelve floats, row by row, so index 3 is the translation of the first
    // row.
    EXPECT_EQ(Constant(kConstViewMatrix)[3], -4.0f) << "the view matrix's first row ends in -eye.x";
    EXPECT_EQ(Constant(kConstBlurCenter)[0], 0.5f);
    EXPECT_EQ(Constant(kConstBlurPercent)[2], 0.25f);
    EXPECT_EQ(Constant(kConstBlurPercent)[3], 0.75f);
    EXPECT_EQ(Constant(kConstDOFParams)[3], 4.0f);
    EXPECT_EQ(Constant(kConstProjMatrix)[14], 1.0f) << "row 3 of the projection";
}

TEST_F(RenderCameraTest, FrustumCornersSpanTheNearAndFarPlanes)
{
    cRICamera* camera = Camera();
    float corners[8][3];
    camera->GetFrustumCorners(corners);
    EXPECT_NEAR(corners[0][0], -1.0f, 1e-4f);
    EXPECT_NEAR(corners[0][1], -1.0f, 1e-4f);
    EXPECT_NEAR(corners[0][2], 1.0f, 1e-4f);
    EXPECT_NEAR(corners[2][0], 1.0f, 1e-4f);
    // The far corners come back through an inverted matrix, so they are compared with a tolerance
    // of 0.5 instead of 1e-4.
    EXPECT_NEAR(corners[6][0], 1000.0f, 0.5f);
    EXPECT_NEAR(corners[7][1], -1000.0f, 0.5f);
    EXPECT_NEAR(corners[7][2], 1000.0f, 0.5f);
}
