#pragma once
// LoadingQueue: the game system of queued loading work. It holds its list of requests (room for
// 32) beside the run's one list of pending load requests (room for 64, made on first use). No
// part of the game queues work in them yet.

#include "game/app/game_system_base.h"

#include <memory>
#include <vector>

// A piece of queued loading work.
class LoadRequest {
public:
    virtual ~LoadRequest() = default;
};

using LoadRequestList = std::vector<std::shared_ptr<LoadRequest>>;

// The pending load requests of the run; made empty on first use and again after the LoadingQueue
// has released it.
LoadRequestList& GetPendingLoadRequests();

class LoadingQueue : public SingleGameSystem<LoadingQueue> {
public:
    static constexpr const char* kName = "LoadingQueue";

    LoadingQueue();
    // Releases its requests and the pending load requests.
    ~LoadingQueue() override;

    const LoadRequestList& Requests() const { return m_requests; }

private:
    LoadRequestList m_requests;
};
