#include "engine/scene/camera/three_d_camera.h"

#include <gtest/gtest.h>

namespace {

TEST(ThreeDCameraTest, NewCameraHasIdentityMatricesAndAnUnlockedLetterBox)
{
    c3DCamera camera;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(camera.ViewMatrix().m[r][c], kMat4x3Identity.m[r][c]);
            EXPECT_EQ(camera.WorldMatrix().m[r][c], kMat4x3Identity.m[r][c]);
        }
    }
    EXPECT_EQ(camera.Projection().m[0][0], 1.0f);
    EXPECT_EQ(camera.LetterBox(), 0.0f);
    EXPECT_FALSE(camera.IsLetterBoxLocked());
}

TEST(ThreeDCameraTest, ViewMatrixGivesTheWorldMatrixAndTheViewProjection)
{
    c3DCamera camera;
    mat4x4 projection = kMat4x4Identity;
    projection.m[0][0] = 2.0f;
    projection.m[0][3] = 5.0f;
    camera.SetProjectionMatrix(projection);
    EXPECT_EQ(camera.Projection().m[0][3], 5.0f) << "stored element for element";

    const mat4x3 view{{{0, 0, 1, 3}, {0, 1, 0, -2}, {-1, 0, 0, 7}}};
    camera.SetViewMatrix(view);
    const mat4x3& world = camera.WorldMatrix();
    const float3 eye = Mat4x3Column(world, 3);
    EXPECT_NEAR(eye.x, 7.0f, 1e-6f) << "the world matrix is the inverse of the view";
    EXPECT_NEAR(eye.y, 2.0f, 1e-6f);
    EXPECT_NEAR(eye.z, -3.0f, 1e-6f);
    EXPECT_EQ(camera.ViewProjection().m[0][2], 2.0f) << "projection x view";
    EXPECT_EQ(camera.ViewProjection().m[0][3], 2.0f * 3.0f + 5.0f);
}

TEST(ThreeDCameraTest, LetterBoxLockIsOneSwitch)
{
    c3DCamera camera;
    camera.SetLetterBoxLock(true);
    EXPECT_TRUE(camera.IsLetterBoxLocked());
    camera.SetLetterBoxLock(false);
    EXPECT_FALSE(camera.IsLetterBoxLocked());
}

}  // namespace
