/*
 * Runs batched ray casts on a platform scene query using two request sets. QueueRaycast fills the
 * set that is not executing. Start swaps the sets and issues one closest-shape cast per request,
 * passing the request's place as user data. cReport writes each answer back to that place, and
 * Finish blocks until the batch ends.
 */
#include "engine/physics/ph_scene_queries.h"

#include "host/physx/nx_scene.h"

// Writes each answer into the request it belongs to (the user data is the request's place in
// the executing set).
class cPHSceneQueries::cReport : public NxSceneQueryReport {
public:
    explicit cReport(cPHSceneQueries& owner) : m_owner(owner) {}

    NxQueryReportResult onBooleanQuery(void*, bool) override { return NX_SQR_CONTINUE; }
    NxQueryReportResult onRaycastQuery(void* userData, NxU32 nbHits, const NxRaycastHit* hits) override
    {
        // The user data is the request's place in the running set; a place out of range or an
        // empty hit leaves the request unmet.
        cArray<cPHRaycastRequest>& set = m_owner.m_sets[m_owner.m_executing];
        const auto index = reinterpret_cast<intptr_t>(userData);
        if (index >= 0 && index < set.Count() && nbHits > 0 && hits != nullptr) {
            set[static_cast<int32_t>(index)].met = true;
            set[static_cast<int32_t>(index)].hit = hits[0];
        }
        return NX_SQR_CONTINUE;
    }

private:
    cPHSceneQueries& m_owner;
};

cPHSceneQueries::cPHSceneQueries(NxScene* scene) : m_scene(scene), m_report(std::make_unique<cReport>(*this))
{
    // The report is made before the query because the query's descriptor points at it.
    if (scene != nullptr) {
        NxSceneQueryDesc desc;
        desc.report = m_report.get();
        m_query = scene->createSceneQuery(desc);
    }
}

cPHSceneQueries::~cPHSceneQueries()
{
    Release();
}

void cPHSceneQueries::QueueRaycast(cObject* requester, const NxRay& ray, float maxDistance, NxU32 groups)
{
    // Casts queued while a batch runs land in the other set and wait for the next Start.
    cPHRaycastRequest* request = m_sets[1 - m_executing].EmplaceBack();
    if (request == nullptr) {
        return;
    }
    request->requester = requester;
    request->ray = ray;
    request->maxDistance = maxDistance;
    request->groups = groups;
    m_pending = true;
}

bool cPHSceneQueries::Start()
{
    if (m_query == nullptr || !m_pending) {
        return false;
    }
    // Example: with m_executing 0 and set 1 filled, set 0's old answers are cleared, set 1 runs,
    // and new casts go into set 0.
    m_sets[m_executing].Clear();
    m_executing = 1 - m_executing;
    m_pending = false;
    m_running = true;
    const cArray<cPHRaycastRequest>& batch = m_sets[m_executing];
    for (int32_t i = 0; i < batch.Count(); ++i) {
        m_query->raycastClosestShape(batch[i].ray, NX_ALL_SHAPES, batch[i].groups, batch[i].maxDistance, nullptr,
                                     reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    m_query->execute();
    return true;
}

void cPHSceneQueries::Finish()
{
    if (m_query != nullptr && m_running) {
        m_running = false;
        m_query->finish(true);
    }
}

void cPHSceneQueries::Clear()
{
    m_sets[0].Clear();
    m_sets[1].Clear();
    m_pending = false;
}

void cPHSceneQueries::Release()
{
    if (m_query != nullptr) {
        // A running batch is finished before its query is released.
        Finish();
        m_scene->releaseSceneQuery(*m_query);
        m_query = nullptr;
    }
}
