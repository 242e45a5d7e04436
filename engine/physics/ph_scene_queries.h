#pragma once
// The batched ray casts of an engine physics scene. Casts asked between two steps fill one
// request set; the next step swaps the sets, empties the one that was answered before and runs
// the new batch on the platform's scene query; the fetch that ends the step finishes it. The
// answers then stay readable (`Answered`) until the step after. A request names the object that
// asked by a weak reference, so an answer outliving its asker reads a null requester. Main thread
// only.

#include "engine/core/containers/array.h"
#include "engine/core/object/weak_ptr.h"
#include "host/physx/nx_scene_query.h"

#include <cstdint>
#include <memory>

class cObject;

struct cPHRaycastRequest {
    cWPtr requester;
    NxRay ray;
    float maxDistance = 0.0f;
    NxU32 groups = 0xFFFFFFFFu;
    bool met = false;       // filled by the answer
    NxRaycastHit hit;       // the nearest shape met; valid until the next step
};

class cPHSceneQueries {
public:
    // Makes the scene query on `scene`; without a scene there is none and casts are never run.
    explicit cPHSceneQueries(NxScene* scene);
    ~cPHSceneQueries();
    cPHSceneQueries(const cPHSceneQueries&) = delete;
    cPHSceneQueries& operator=(const cPHSceneQueries&) = delete;

    // Asks for the nearest shape along the ray within the distance, among the collision groups
    // in the bitmask; answered with the next step.
    void QueueRaycast(cObject* requester, const NxRay& ray, float maxDistance, NxU32 groups = 0xFFFFFFFFu);
    // Step start: when casts wait, the answered set is emptied, the sets swap and the batch
    // runs. True when a batch was started.
    bool Start();
    // Step end: finishes a running batch, blocking.
    void Finish();
    // Empties both sets (their weak references unlinked) and forgets a pending batch.
    void Clear();
    // Releases the scene query from its scene; nothing runs afterwards.
    void Release();

    bool Pending() const { return m_pending; }
    bool Running() const { return m_running; }
    const cArray<cPHRaycastRequest>& Answered() const { return m_sets[m_executing]; }
    const cArray<cPHRaycastRequest>& Waiting() const { return m_sets[1 - m_executing]; }

private:
    class cReport;

    NxScene* m_scene;
    std::unique_ptr<cReport> m_report;
    NxSceneQuery* m_query = nullptr;
    cArray<cPHRaycastRequest> m_sets[2];
    int m_executing = 0;   // the set run last; the other one fills
    bool m_pending = false;
    bool m_running = false;
};
