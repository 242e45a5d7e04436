#include "game/race/camera_manager.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/world/camera/manager/camera_manager.h"

#include <gtest/gtest.h>

namespace {

class CameraShakeReceiver : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        shake.MarkMemberOwned();
        driven.MarkMemberOwned();
        other.MarkMemberOwned();
        manager.MarkMemberOwned();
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

    shake.AddStrength(&driven, 0.3f);
    shake.AddStrength(&other, 0.9f);
    shake.AddStrength(&driven, 0.5f);
    shake.Update();
    EXPECT_FLOAT_EQ(manager.ShakeLevel, 0.8f);
    EXPECT_EQ(manager.ShakeMode, cCameraManager::kShakeHold);
    EXPECT_EQ(shake.ReportedCameras(), 0) << "the other camera's report is gone with the list";

    shake.Update();
    EXPECT_EQ(manager.ShakeLevel, 0.0f) << "no report: 0 at once, no fade";

    delete system;
    EXPECT_EQ(cCameraShakeSSE::Receiver(), nullptr);
    shake.AddStrength(&driven, 0.4f);
    shake.Update();
    EXPECT_EQ(manager.ShakeLevel, 0.0f) << "no receiver: nothing handed on";
    EXPECT_EQ(shake.ReportedCameras(), 0);
}

}  // namespace
