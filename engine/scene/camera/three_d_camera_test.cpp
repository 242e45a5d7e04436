/*
 * Tests for the camera: its default state, how the view, world and view-projection derive from
 * each other, and the planes and corners of an identity and a perspective projection. With a
 * render command queue, they also check the order of commands queued for the twin and the values
 * the twin ends up with.
 */
#include "engine/scene/camera/three_d_camera.h"

#include <gtest/gtest.h>

#include "engine/render/queue/rc3d_to_ri.h"

#include <cmath>
#include <string>
#include <vector>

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

    // Rotation rows (0,0,1), (0,1,0), (-1,0,0) with translation t = (3,-2,7). The world matrix is
    // [Rᵀ | -Rᵀt], and Rᵀt = (-7,-2,3), so the eye sits at (7,2,-3).
    const mat4x3 view{{{0, 0, 1, 3}, {0, 1, 0, -2}, {-1, 0, 0, 7}}};
    camera.SetViewMatrix(view);
    const mat4x3& world = camera.WorldMatrix();
    const float3 eye = Mat4x3Column(world, 3);
    EXPECT_NEAR(eye.x, 7.0f, 1e-6f) << "the world matrix is the inverse of the view";
    EXPECT_NEAR(eye.y, 2.0f, 1e-6f);
    EXPECT_NEAR(eye.z, -3.0f, 1e-6f);
    // Projection row 0 is (2,0,0,5). Times the view, whose implied bottom row is (0,0,0,1), it
    // gives (0,0,2,2·3+5 = 11).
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

// Planes of the identity view-projection: x = -1, x = 1, y = 1, y = -1, z = 0, z = 1, inwards.
TEST(ThreeDCameraTest, DefaultCameraHasTheUnitBoxPlanesAndCorners)
{
    const c3DCamera camera;
    // Each plane is (nx, ny, nz, d) with nx·x + ny·y + nz·z + d ≥ 0 inside. For example, the left
    // plane (1,0,0,1) holds for x ≥ -1, and the far plane (0,0,-1,1) holds for z ≤ 1.
    const cRIPlane expected[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}, {0, 0, -1, 1}};
    ASSERT_EQ(camera.Frustum().count, 6);
    for (int i = 0; i < 6; ++i) {
        const cRIPlane& plane = camera.Frustum().planes[i];
        EXPECT_EQ(plane.nx, expected[i].nx) << "plane " << i;
        EXPECT_EQ(plane.ny, expected[i].ny) << "plane " << i;
        EXPECT_EQ(plane.nz, expected[i].nz) << "plane " << i;
        EXPECT_EQ(plane.d, expected[i].d) << "plane " << i;
    }
    const float corners[8][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0},
                                 {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}};
    float got[8][3];
    camera.GetFrustumCorners(got);
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(got[i][c], corners[i][c]) << "corner " << i << " axis " << c;
    EXPECT_TRUE(camera.Desc().distanceSwitch);
    EXPECT_FALSE(camera.Desc().restrictedSwitch);
}

TEST(ThreeDCameraTest, WorldMatrixOfTheViewInverseGivesTheViewBack)
{
    c3DCamera camera;
    const mat4x3 view{{{0, 0, 1, 3}, {0, 1, 0, -2}, {-1, 0, 0, 7}}};
    camera.SetViewMatrix(view);
    const mat4x3 world = camera.WorldMatrix();
    camera.SetViewMatrix(kMat4x3Identity);
    // Setting the world matrix from the saved inverse must derive the original view again, within
    // float tolerance.
    camera.SetWorldMatrix(world);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(camera.ViewMatrix().m[r][c], view.m[r][c], 1e-6f) << r << "," << c;
}

TEST(ThreeDCameraTest, CornersOfAPerspectiveLieOnItsNearAndFarPlanes)
{
    mat4x4 projection = kMat4x4Identity;
    // zn = 1, zf = 101: row 2 maps z to 1.01·z - 1.01 and row 3 copies z into w. So depth 0 lands
    // at z = 1 and depth 1 at z = (102.01 - 1.01) / 101 · 101 = 101.
    const float zn = 1.0f, zf = 101.0f;
    projection.m[2][2] = zf / (zf - zn);
    projection.m[2][3] = -zn * zf / (zf - zn);
    projection.m[3][2] = 1.0f;
    projection.m[3][3] = 0.0f;
    c3DCameraDesc desc;
    desc.projection = projection;
    const c3DCamera camera(desc);
    float corners[8][3];
    camera.GetFrustumCorners(corners);
    // Corner 0 is near (-1,-1), so x = -1·w with w = z = 1. Corner 6 is far (1,1), so x = y = z =
    // 101, checked with a looser tolerance at that scale.
    EXPECT_NEAR(corners[0][2], zn, 1e-4f);
    EXPECT_NEAR(corners[0][0], -zn, 1e-4f);
    EXPECT_NEAR(corners[6][2], zf, 1e-2f);
    EXPECT_NEAR(corners[6][1], zf, 1e-2f);
}

// Set-up, name, each matrix setter (planes before matrices), the letter-box and destruction.
TEST(ThreeDCameraTest, CameraQueuesItsTwinsCommandsInOrder)
{
    // The class registry's hierarchy is finalised before any camera is made.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    // The journal records each command's name as it runs, so the expected list below is the
    // executed order.
    queue->Journal().Start();
    c3DCameraDesc desc;
    desc.name = "Shadow";
    auto* camera = new c3DCamera(desc);
    camera->AddRef();
    camera->SetupProperties(0);
    camera->SetName(cString("Main"));
    camera->SetViewMatrix(kMat4x3Identity);
    camera->SetWorldMatrix(kMat4x3Identity);
    camera->SetProjectionMatrix(kMat4x4Identity);
    camera->SetLetterBox(0.25f);
    // SetOption only stores a value, so it adds no command to the expected list.
    camera->SetOption(1);
    EXPECT_EQ(camera->LetterBox(), 0.25f);
    // Ending the batch and draining runs everything queued so far, so the twin exists and carries
    // the later name "Main", not "Shadow".
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const auto* twin = TwinOf<cRICamera>(camera->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->GetName().CStr(), "Main");
    // Dropping the only reference runs the destructor, which queues the twin's release; the second
    // drain executes it.
    camera->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const std::string frustum = "cRC3DToRI::ExecSetCameraFrustum";
    const std::string matrices = "cRC3DToRI::ExecSetCameraMatrices";
    // Creation, then its planes, then the name, then a planes-then-matrices pair for each of the
    // three setters, then the letter-box, and finally the release after the first batch end.
    EXPECT_EQ(queue->Journal().Commands(),
              (std::vector<std::string>{"cRC3DToRI::ExecCreateCamera", frustum, "cRC3DToRI::ExecSetCameraName",
                                        frustum, matrices, frustum, matrices, frustum, matrices,
                                        "cRC3DToRI::ExecSetCameraBlurPercentZ", "cRC3DToRI::ExecEndOfBatch",
                                        "cRC3DToRI::ExecReleaseTwin", "cRC3DToRI::ExecEndOfBatch"}));
    delete queue;
}

}  // namespace

namespace {

// Every element distinct, so that a transposed or shifted copy shows.
TEST(ThreeDCameraTest, TheTwinGetsTheMatricesAndPlanesElementForElement)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    auto* camera = new c3DCamera(c3DCameraDesc{});
    camera->AddRef();
    camera->SetupProperties(0);
    // Entries run from 1/16 to 16/16 and are all different, so a transposed or shifted copy would
    // fail the comparison.
    mat4x4 projection{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            projection.m[r][c] = float(r * 4 + c + 1) / 16.0f;
    const mat4x3 view{{{0, 0, 1, 3}, {0, 1, 0, -2}, {-1, 0, 0, 7}}};
    camera->SetProjectionMatrix(projection);
    camera->SetViewMatrix(view);
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const auto* twin = TwinOf<cRICamera>(camera->RenderCell());
    ASSERT_NE(twin, nullptr);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(twin->Projection().m[r][c], projection.m[r][c]) << "projection " << r << "," << c;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(twin->View().m[r][c], view.m[r][c]) << "view " << r << "," << c;
    // The planes the twin holds come from the last Update and must equal the camera's own.
    ASSERT_EQ(twin->Frustum().count, 6);
    for (int i = 0; i < 6; ++i) {
        const cRIPlane& sent = twin->Frustum().planes[i];
        const cRIPlane& kept = camera->Frustum().planes[i];
        EXPECT_EQ(sent.nx, kept.nx) << "plane " << i;
        EXPECT_EQ(sent.ny, kept.ny) << "plane " << i;
        EXPECT_EQ(sent.nz, kept.nz) << "plane " << i;
        EXPECT_EQ(sent.d, kept.d) << "plane " << i;
    }
    camera->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    delete queue;
}

}  // namespace
