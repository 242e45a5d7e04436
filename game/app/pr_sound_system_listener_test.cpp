/*
 * Tests the listener placement in two ways. The free functions are run over hand-filled
 * cListenerViews, covering split-screen, car mode, indexes past the views and missing matrices.
 * The listener class itself is run against a cMainTarget that has no cameras. Positions are
 * compared only through the translation column.
 */
#include "game/app/pr_sound_system_listener.h"

#include "engine/platform/main_target/main_target.h"

#include <gtest/gtest.h>

namespace {

// An identity matrix moved to (x, y, z), so every source can be told apart by its column 3.
mat4x3 At(float x, float y, float z)
{
    mat4x3 m = kMat4x3Identity;
    Mat4x3SetColumn(m, 3, float3{x, y, z});
    return m;
}

TEST(PRSoundSystemListener, ListenersFollowTheViewsCamerasOrThePlayersCars)
{
    const mat4x3 main = At(1.0f, 0.0f, 0.0f);
    const mat4x3 view0 = At(2.0f, 0.0f, 0.0f);
    const mat4x3 view1 = At(3.0f, 0.0f, 0.0f);
    // The cars sit at y 1, so a raised placement with carOffset 2 is expected at y 3.
    const mat4x3 car0 = At(10.0f, 1.0f, 0.0f);
    const mat4x3 car1 = At(20.0f, 1.0f, 0.0f);
    // raised is added to the expected matrix's y: 2 in car mode, matching carOffset, and 0
    // otherwise.
    const struct {
        const char* what;
        bool split;
        bool carMode;
        int32_t index;
        int32_t count;
        const mat4x3* expected;   // null: no placement
        float raised;
    } cases[] = {
        {"one view: the main camera", false, false, 0, 1, &main, 0.0f},
        {"one view, car mode: the player's car, raised", false, true, 0, 1, &car0, 2.0f},
        {"two views: the second view's camera", true, false, 1, 2, &view1, 0.0f},
        {"two views, car mode: the second player's car", true, true, 1, 2, &car1, 2.0f},
        {"past the views: the main camera", true, false, 2, 2, &main, 0.0f},
        {"past the views, car mode: the first player's car", true, true, 3, 2, &car0, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cListenerViews views;
        views.splitScreen = c.split;
        // viewCount stays 2 in every case; without split-screen ListenerCount still gives 1.
        views.viewCount = 2;
        views.viewCameras[0] = &view0;
        views.viewCameras[1] = &view1;
        views.mainCamera = &main;
        views.carMode = c.carMode;
        views.carOffset = 2.0f;
        views.cars[0] = &car0;
        views.cars[1] = &car1;
        EXPECT_EQ(ListenerCount(views), c.count);
        mat4x3 placed = kMat4x3Identity;
        ASSERT_TRUE(PlaceListener(views, c.index, placed));
        // Every source has its own x, so comparing x shows which matrix was chosen.
        EXPECT_EQ(Mat4x3Column(placed, 3).x, Mat4x3Column(*c.expected, 3).x);
        EXPECT_EQ(Mat4x3Column(placed, 3).y, Mat4x3Column(*c.expected, 3).y + c.raised);
    }
}

TEST(PRSoundSystemListener, NothingToPlaceAtGivesNoPlacement)
{
    // Default views: no split-screen, no car mode, no main camera.
    cListenerViews views;
    mat4x3 placed = At(5.0f, 5.0f, 5.0f);
    EXPECT_FALSE(PlaceListener(views, 0, placed)) << "no main camera";
    views.carMode = true;
    // The main camera is set now, so the next refusal comes only from car mode having no cars.
    views.mainCamera = &placed;
    EXPECT_FALSE(PlaceListener(views, 0, placed)) << "car mode with no followed car";
    views.splitScreen = true;
    views.viewCount = 2;
    // Index 1 is inside the two views, so it asks for cars[1], which is null.
    EXPECT_FALSE(PlaceListener(views, 1, placed)) << "no second player's car";
    // A refused placement leaves the output matrix untouched, even though it doubles as the main
    // camera here.
    EXPECT_EQ(Mat4x3Column(placed, 3).x, 5.0f) << "left as it was";
}

TEST(PRSoundSystemListener, TheGamesListenerCountsTheSplitScreenViewsAndHasNoVelocity)
{
    // A main target with no player or game cameras, which CurrentViews reads through
    // cMainTarget::Instance().
    cMainTarget target;
    target.MarkMemberOwned();
    cPRSoundSystemListener listener;
    listener.MarkMemberOwned();
    EXPECT_EQ(listener.GetListenerCount(), 1);
    target.SplitScreenFlag = 1;
    target.ViewCount = 3;
    // Split-screen with 3 views gives 3 listeners.
    EXPECT_EQ(listener.GetListenerCount(), 3);
    mat4x3 placed = kMat4x3Identity;
    float3 velocity{1.0f, 1.0f, 1.0f};
    // No camera matrices, so even index 0 finds nothing, yet velocity is still zeroed.
    EXPECT_FALSE(listener.GetListener(0, placed, velocity)) << "the views have no cameras";
    EXPECT_EQ(velocity.x, 0.0f);
    // Offset keeps its default of 1; the placement never writes it.
    EXPECT_EQ(listener.Offset, 1.0f);
}

}  // namespace
