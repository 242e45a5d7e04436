/*
 * Runs the batched ray casts of NxSceneQuery. The two raycast calls only append a Cast to the
 * queue. execute later runs each queued cast through the scene world's castRay, with CastFilter
 * deciding which shapes count, and hands one result per cast to the report in queue order.
 */
#include "host/physx/nx_scene_query.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_world.h"

namespace {

// The longest ray the stand-in casts; longer ones are cut to it (Bullet's ray test loses
// precision far past any level's size).
constexpr float kLongestRay = 1.0e6f;

// True when any of the four word pairs overlap; the OR of the ANDs is nonzero exactly then.
bool MasksShareABit(const NxGroupsMask& a, const NxGroupsMask& b)
{
    return (a.bits0 & b.bits0) | (a.bits1 & b.bits1) | (a.bits2 & b.bits2) | (a.bits3 & b.bits3);
}

class CastFilter : public NxRayFilter {
public:
    CastFilter(NxShapesType shapeType, NxU32 groups, const NxGroupsMask* mask)
        : m_shapeType(shapeType), m_groups(groups), m_mask(mask)
    {
    }
    // A shape counts only if all four tests pass. For example, with groups = 0x5, shapes in
    // collision groups 0 and 2 pass the group test and a shape in group 1 does not.
    bool accepts(const NxShape& shape) const override
    {
        const NxU32 kind = shape.getActor().isDynamic() ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES;
        return (m_shapeType & kind) && NxScene::shapeCollides(shape) && ((m_groups >> shape.getGroup()) & 1u) &&
               (!m_mask || MasksShareABit(*m_mask, shape.getGroupsMask()));
    }

private:
    NxShapesType m_shapeType;
    NxU32 m_groups;
    const NxGroupsMask* m_mask;
};

}  // namespace

NxSceneQuery::NxSceneQuery(NxScene& scene, const NxSceneQueryDesc& desc)
    : m_scene(scene), m_report(desc.report), m_mode(desc.executeMode)
{
}

bool NxSceneQuery::raycastAnyShape(const NxRay& worldRay, NxShapesType shapeType, NxU32 groups, float maxDist,
                                   const NxGroupsMask* groupsMask, void* userData)
{
    queue(worldRay, shapeType, groups, maxDist, groupsMask, userData, false);
    return false;
}

NxShape* NxSceneQuery::raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxU32 groups, float maxDist,
                                           const NxGroupsMask* groupsMask, void* userData)
{
    queue(worldRay, shapeType, groups, maxDist, groupsMask, userData, true);
    return nullptr;
}

void NxSceneQuery::queue(const NxRay& ray, NxShapesType shapeType, NxU32 groups, float maxDist, const NxGroupsMask* mask,
                         void* userData, bool closest)
{
    // The mask is copied, so the caller's mask need not outlive this call; hasMask keeps the
    // difference between no mask and an all-zero one.
    m_queued.push_back({ray, shapeType, groups, maxDist, mask != nullptr, mask ? *mask : NxGroupsMask(), userData, closest});
}

void NxSceneQuery::execute()
{
    std::vector<Cast> batch;
    // Swapping first empties the queue before any callback runs. Casts a report queues meanwhile
    // wait for the next execute, and an abort discards the rest of this batch.
    batch.swap(m_queued);
    for (const Cast& cast : batch) {
        NxRaycastHit hit;
        const bool met = run(cast, hit);
        const NxQueryReportResult result =
            cast.closest ? m_report->onRaycastQuery(cast.userData, met ? 1 : 0, met ? &hit : nullptr)
                         : m_report->onBooleanQuery(cast.userData, met);
        // Only this result stops the loop; NX_SQR_ABORT_QUERY goes on like NX_SQR_CONTINUE.
        if (result == NX_SQR_ABORT_ALL_QUERIES) {
            return;
        }
    }
}

bool NxSceneQuery::finish(bool)
{
    return true;
}

bool NxSceneQuery::run(const Cast& cast, NxRaycastHit& hit) const
{
    const float length = cast.ray.dir.magnitude();
    // The negated comparisons also reject NaN lengths and distances.
    if (!cast.ray.orig.isFinite() || !cast.ray.dir.isFinite() || !(length > 0.0f) || !(cast.maxDist > 0.0f)) {
        return false;
    }
    const NxVec3 direction = cast.ray.dir * (1.0f / length);
    // The default maxDist of 3.4028235e38 is cut to 1.0e6 here.
    const float reach = cast.maxDist < kLongestRay ? cast.maxDist : kLongestRay;
    NxRayHit found;
    if (!m_scene.world().castRay(cast.ray.orig, direction, reach, CastFilter(cast.shapeType, cast.groups, cast.hasMask ? &cast.groupsMask : nullptr), found)) {
        return false;
    }
    hit.shape = found.shape;
    hit.worldImpact = found.point;
    hit.worldNormal = found.normal;
    // A negative triangle means no mesh triangle; it reaches materialAt unchanged.
    hit.faceID = found.triangle >= 0 ? NxU32(found.triangle) : 0;
    hit.distance = found.distance;
    hit.materialIndex = m_scene.materialAt(*found.shape, found.triangle);
    return true;
}
