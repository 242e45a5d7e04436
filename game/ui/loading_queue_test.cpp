/*
 * Checks that destroying a LoadingQueue releases the pending list, and with it the last owner of a
 * request queued there.
 */
#include "game/ui/loading_queue.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingQueueTest, ItsDestructionReleasesThePendingLoadRequests)
{
    auto request = std::make_shared<LoadRequest>();
    const std::weak_ptr<LoadRequest> watched = request;
    {
        LoadingQueue queue;
        EXPECT_TRUE(queue.Requests().empty());
        // After the move the pending list is the request's only owner, so watched expires only
        // when that list is released.
        GetPendingLoadRequests().push_back(std::move(request));
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(GetPendingLoadRequests().empty()) << "made anew on the next use";
}

}  // namespace
