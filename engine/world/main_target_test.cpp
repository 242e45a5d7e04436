#include "engine/world/main_target.h"

#include <gtest/gtest.h>

#include "engine/core/messages/message_server.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <vector>

namespace {

std::vector<int32_t>& Codes()
{
    static std::vector<int32_t> codes;
    return codes;
}

void Record(cObject*, const cMessage& message)
{
    Codes().push_back(message.type.b);
}

TEST(MainTarget, SettingTheViewAndTheWindowAnnouncesEachAfterTheQueueDrained)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    Codes().clear();
    cMessageServer messages;
    cMainTarget target;
    cObject receiver;
    messages.Subscribe(&receiver, Record, {cMainTarget::Class()->Index(), kMainTargetViewChanged}, &target);
    messages.Subscribe(&receiver, Record, {cMainTarget::Class()->Index(), kMainTargetWindowChanged}, &target);
    auto* queue = new (5) cRC3DToRI();
    queue->EnqueueEndOfBatch();
    cObject window;
    cObject view;
    target.SetWindow(&window);
    EXPECT_TRUE(queue->IsEmpty()) << "the window waits for the queue to drain";
    target.SetView(&view);
    EXPECT_EQ(target.Window(), &window);
    EXPECT_EQ(target.View(), &view);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kMainTargetWindowChanged, kMainTargetViewChanged}));
    delete queue;
}

}  // namespace
