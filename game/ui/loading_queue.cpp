/*
 * Keeps the run's pending load requests behind a function-local unique_ptr. GetPendingLoadRequests
 * fills it on first use with an empty list with room for 64. A LoadingQueue's destructor clears
 * its own requests and resets that pointer, so the next call makes a fresh empty list.
 */
#include "game/ui/loading_queue.h"

namespace {

std::unique_ptr<LoadRequestList>& PendingLoadRequests()
{
    static std::unique_ptr<LoadRequestList> pending;
    return pending;
}

}  // namespace

LoadRequestList& GetPendingLoadRequests()
{
    std::unique_ptr<LoadRequestList>& pending = PendingLoadRequests();
    if (!pending) {
        pending = std::make_unique<LoadRequestList>();
        pending->reserve(64);
    }
    return *pending;
}

LoadingQueue::LoadingQueue()
{
    m_requests.reserve(32);
}

LoadingQueue::~LoadingQueue()
{
    m_requests.clear();
    PendingLoadRequests().reset();
}
