// The render back end's link for the window layer: the main target's window change waits for the
// render command queue before the render platform checks its device.

#include "engine/platform/main_target/main_target_test_support.h"
#include "engine/render/queue/queue_platform.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A device lost for a number of recovery checks; each check notes whether the queue was empty.
class cLostDevicePlatform : public cRIQueuePlatform {
public:
    explicit cLostDevicePlatform(int lostChecks) : m_lostChecks(lostChecks) { SetCurrent(this); }
    ~cLostDevicePlatform() { SetCurrent(nullptr); }

    void Present() override {}
    void RecoverLostDevice() override
    {
        ++checks;
        queueEmptyAtEveryCheck &= cRC3DToRI::Current()->IsEmpty();
        recovered = checks > m_lostChecks;
    }
    void ReleaseDeviceObjects() override {}

    int checks = 0;
    bool recovered = false;
    bool queueEmptyAtEveryCheck = true;

private:
    int m_lostChecks;
};

TEST(MainTarget, SettingTheWindowDrainsTheQueueChecksALostDeviceOnceAndAnnouncesEightThenNine)
{
    cListenedTarget listened;
    constexpr int kLostChecks = 3;
    cLostDevicePlatform platform(kLostChecks);
    auto* queue = new (5) cRC3DToRI();
    queue->EnqueueEndOfBatch();
    queue->EnqueueEndOfBatch();

    cObject window;
    for (int call = 1; call <= kLostChecks + 1; ++call) {
        Codes().clear();
        listened.target.SetMainWindow(&window);
        EXPECT_EQ(platform.checks, call) << "one check per call: the window never waits for good";
        EXPECT_EQ(platform.recovered, call > kLostChecks);
        EXPECT_EQ(Codes(), (std::vector<int32_t>{kMainTargetWindowSet, kMainTargetScreenTexturesResized}));
    }
    EXPECT_TRUE(platform.queueEmptyAtEveryCheck) << "the queue drains before the device is touched";
    EXPECT_EQ(listened.target.MainWindow(), &window);
    delete queue;
}

}  // namespace
