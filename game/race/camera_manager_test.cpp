/*
 * Tests the race camera system as the shake receiver. When an engine camera manager exists, the
 * summed level for its camera lands in that manager in hold mode. When none exists, the race
 * system holds the level and it offsets the drawn view. Both tests check that a frame without
 * reports drops the level straight to 0, and that with no receiver or no driven camera nothing is
 * held.
 */
#include "game/race/camera_manager.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/world/camera/manager/camera_manager.h"
#include "game/race/camera_shake_offset.h"

#include <gtest/gtest.h>

namespace {

class CameraShakeReceiver : public testing::Test {
protected:
    // Both tests finalise the class registry's hierarchy before they make objects.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        shake.MarkMemberOwned();
        driven.MarkMemberOwned();
        other.MarkMemberOwned();
        manager.MarkMemberOwned();
        // The manager starts in rise mode so the test can see the receiver switch it to hold mode.
        manager.Camera = &driven;
        manager.ShakeMode = cCameraManager::kShakeRise;
    }

    cCameraShakeSSE shake;
    c3DCamera driven;
    c3DCamera other;
    cCameraManager manager;
};

TEST_F(CameraShakeReceiver, TheDrivenCamerasSumIsHeldForAFrameAndAFrameWithoutReportsGivesZero)
{
    CameraManager* system = CameraManager::Create(7);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(cCameraShakeSSE::Receiver(), system);
    EXPECT_EQ(system->DrivenCamera(), &driven);

    // Only reports for the driven camera are summed, 0.3 + 0.5 = 0.8. The other camera's 0.9 is
    // left out.
    shake.AddStrength(&driven, 0.3f);
    shake.AddStrength(&other, 0.9f);
    shake.AddStrength(&driven, 0.5f);
    shake.Update();
    EXPECT_FLOAT_EQ(manager.ShakeLevel, 0.8f);
    EXPECT_EQ(manager.ShakeMode, cCameraManager::kShakeHold);
    EXPECT_EQ(shake.ReportedCameras(), 0) << "the other camera's report is gone with the list";

    shake.Update();
    EXPECT_EQ(manager.ShakeLevel, 0.0f) << "no report: 0 at once, no fade";

    // Deleting the system ends its time as the receiver, so later reports reach no one.
    delete system;
    EXPECT_EQ(cCameraShakeSSE::Receiver(), nullptr);
    shake.AddStrength(&driven, 0.4f);
    shake.Update();
    EXPECT_EQ(manager.ShakeLevel, 0.0f) << "no receiver: nothing handed on";
    EXPECT_EQ(shake.ReportedCameras(), 0);
}

// Without the engine's camera manager the race's drawn camera is the driven one: the level the
// shake hands on is held by the race and moves the view drawn through that camera, and a frame
// without reports brings the view back to rest.
TEST(RaceCameraShake, TheDrawnViewShakesWhileALevelIsHeldAndRestsWithoutOne)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    // With no engine camera manager, DrivenCamera falls back to the main target's first player
    // camera.
    ASSERT_EQ(cCameraManager::Current(), nullptr);
    cMainTarget target;
    c3DCamera drawn;
    drawn.MarkMemberOwned();
    target.PlayerCameras[0] = &drawn;
    cCameraShakeSSE shake;
    shake.MarkMemberOwned();
    CameraManager* system = CameraManager::Create(7);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->DrivenCamera(), &drawn);

    CameraState view;
    view.eye = {0.0f, 5.0f, 0.0f};
    view.target = {0.0f, 0.0f, 10.0f};
    auto offsetOfDrawnView = [&] {
        CameraState drawnView = view;
        system->ShakeView(drawnView);
        const float3 offset = drawnView.eye - view.eye;
        EXPECT_NEAR(Length(drawnView.target - view.target - offset), 0.0f, 1e-6f) << "eye and target move together";
        return Length(offset);
    };
    EXPECT_EQ(offsetOfDrawnView(), 0.0f) << "no shake yet";

    shake.AddStrength(&drawn, 0.2f);
    shake.AddStrength(&drawn, 0.3f);
    shake.Update();
    EXPECT_FLOAT_EQ(system->ShakeLevel(), 0.5f);
    // Level 0.5 is below the full level of 1, so each frame's offset is 0.5 × 0.2 = 0.1 m long,
    // whatever its direction.
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_NEAR(offsetOfDrawnView(), 0.5f * kCameraShakeDistance, 1e-5f) << "frame " << frame;

    shake.Update();
    EXPECT_EQ(system->ShakeLevel(), 0.0f);
    EXPECT_EQ(offsetOfDrawnView(), 0.0f) << "back at rest";

    // With no drawn camera, DrivenCamera returns null, so the report matches no camera and no
    // level is held.
    target.PlayerCameras[0] = nullptr;
    EXPECT_EQ(system->DrivenCamera(), nullptr);
    shake.AddStrength(&drawn, 0.4f);
    shake.Update();
    EXPECT_EQ(system->ShakeLevel(), 0.0f) << "no drawn camera: nothing held";
    delete system;
}

}  // namespace
