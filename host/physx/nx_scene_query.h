#pragma once
// Physics platform stand-in: batched scene queries. Ray casts are queued on a query object and
// run together by `execute`, in the order queued, against the scene as it stands then; each
// one's result goes to the query's report with the user data it was queued with. The stand-in
// runs every batch at once, whatever the execute mode, so `finish` finds it done.
//
// A ray meets the colliding shapes (no triggers, no wheels) of the kinds asked (static: actors
// without a body; dynamic: with one) whose collision group is in the groups bitmask and, when a
// mask is given, whose groups mask shares a bit with it.

#include "host/physx/nx_foundation.h"

#include <vector>

class NxScene;
class NxShape;

enum NxShapesType : NxU32 { NX_STATIC_SHAPES = 1u << 0, NX_DYNAMIC_SHAPES = 1u << 1, NX_ALL_SHAPES = 3u };

struct NxRay {
    NxVec3 orig;
    NxVec3 dir;   // made unit length by the query
};

struct NxRaycastHit {
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    NxU32 faceID = 0;   // the mesh triangle, 0 for other shapes
    float distance = 0.0f;
    NxMaterialIndex materialIndex = 0;
};

enum NxQueryReportResult { NX_SQR_CONTINUE, NX_SQR_ABORT_QUERY, NX_SQR_ABORT_ALL_QUERIES };

class NxSceneQueryReport {
public:
    virtual ~NxSceneQueryReport() = default;
    // A "any shape" cast: whether the ray met something.
    virtual NxQueryReportResult onBooleanQuery(void* userData, bool result) = 0;
    // A "closest shape" cast: no hit or the nearest one. Returning NX_SQR_ABORT_ALL_QUERIES
    // drops the rest of the batch.
    virtual NxQueryReportResult onRaycastQuery(void* userData, NxU32 nbHits, const NxRaycastHit* hits) = 0;
};

enum NxSceneQueryExecuteMode { NX_SQE_SYNCHRONOUS, NX_SQE_ASYNCHRONOUS };

struct NxSceneQueryDesc {
    NxSceneQueryReport* report = nullptr;   // required
    NxSceneQueryExecuteMode executeMode = NX_SQE_SYNCHRONOUS;
};

class NxSceneQuery {
public:
    // Use NxScene::createSceneQuery.
    NxSceneQuery(NxScene& scene, const NxSceneQueryDesc& desc);

    NxSceneQueryReport& getQueryReport() const { return *m_report; }
    NxSceneQueryExecuteMode getExecuteMode() const { return m_mode; }

    // Queue a cast; both give false and 0 now, the result comes through the report. A ray that
    // is not finite or has no direction, or a distance that is not positive, meets nothing.
    bool raycastAnyShape(const NxRay& worldRay, NxShapesType shapeType, NxU32 groups = 0xFFFFFFFFu,
                         float maxDist = 3.4028235e38f, const NxGroupsMask* groupsMask = nullptr, void* userData = nullptr);
    NxShape* raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxU32 groups = 0xFFFFFFFFu,
                                 float maxDist = 3.4028235e38f, const NxGroupsMask* groupsMask = nullptr, void* userData = nullptr);
    // Runs the queued casts and empties the queue.
    void execute();
    // Whether the last batch is done: always, here.
    bool finish(bool block = false);
    NxU32 getNbQueued() const { return NxU32(m_queued.size()); }

private:
    struct Cast {
        NxRay ray;
        NxShapesType shapeType;
        NxU32 groups;
        float maxDist;
        bool hasMask;
        NxGroupsMask groupsMask;
        void* userData;
        bool closest;
    };
    void queue(const NxRay& ray, NxShapesType shapeType, NxU32 groups, float maxDist, const NxGroupsMask* mask, void* userData,
               bool closest);
    // The cast's nearest hit; false when it meets nothing.
    bool run(const Cast& cast, NxRaycastHit& hit) const;

    NxScene& m_scene;
    NxSceneQueryReport* m_report;
    NxSceneQueryExecuteMode m_mode;
    std::vector<Cast> m_queued;
};
