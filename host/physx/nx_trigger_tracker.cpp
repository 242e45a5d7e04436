/*
 * Finds, each step, which other actors overlap which trigger shapes, and turns the difference from
 * the last step into enter, leave and stay events. collect builds the new set from Bullet's
 * overlapping pairs plus any remembered pair that involves a parked actor. It merges that set
 * against m_inside to produce m_events, then replaces m_inside. deliver hands the events to the
 * user report and clears them. shapeReleased may run in between and drops or voids anything that
 * points at the released shape.
 */
#include "host/physx/nx_trigger_tracker.h"

#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_world.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

void NxTriggerTracker::gather(const NxScene& scene, const NxActor& triggerActor, const NxActor& other,
                              std::map<Key, Inside>& now) const
{
    // Only dynamic actors can be the reported side, so a static actor inside a trigger never
    // enters it.
    if (!other.isDynamic()) {
        return;
    }
    for (NxU32 t = 0; t < triggerActor.getNbShapes(); ++t) {
        NxShape* trigger = triggerActor.getShapes()[t];
        // A wheel never acts as a trigger, even when flagged as one.
        if (!trigger->isTrigger() || trigger->getType() == NX_SHAPE_WHEEL) {
            continue;
        }
        for (NxU32 s = 0; s < other.getNbShapes(); ++s) {
            NxShape* shape = other.getShapes()[s];
            // The other shape must collide, pass the group filter and truly overlap. The break
            // keeps only the first such shape in the actor's order, and that shape is the one
            // reported.
            if (NxScene::shapeCollides(*shape) &&
                scene.filter().pass(trigger->getGroup(), trigger->getGroupsMask(), shape->getGroup(), shape->getGroupsMask()) &&
                NxSceneWorld::shapesOverlap(*trigger, *shape)) {
                // The key is the trigger shape and the other actor, so several overlapping shapes
                // of one actor, or the same pair seen twice, make a single entry.
                now[{trigger->serial(), other.serial()}] = {trigger, shape};
                break;
            }
        }
    }
}

void NxTriggerTracker::collect(NxScene& scene, btOverlappingPairCache& pairs)
{
    std::map<Key, Inside> now;
    const btBroadphasePairArray& array = pairs.getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        const NxActor* a = NxActorOf(static_cast<btCollisionObject*>(array[i].m_pProxy0->m_clientObject));
        const NxActor* b = NxActorOf(static_cast<btCollisionObject*>(array[i].m_pProxy1->m_clientObject));
        if (a && b) {
            // Both directions are tried because either actor of a broadphase pair may carry the
            // trigger.
            gather(scene, *a, *b, now);
            gather(scene, *b, *a, now);
        }
    }
    // A parked actor has no pairs: what it was inside is looked at as before.
    for (const auto& [key, inside] : m_inside) {
        const NxActor& triggerActor = inside.trigger->getActor();
        const NxActor& other = inside.other->getActor();
        if (triggerActor.isParked() || other.isParked()) {
            gather(scene, triggerActor, other, now);
        }
    }

    m_events.clear();
    auto before = m_inside.begin();
    auto after = now.begin();
    // Both maps are ordered by key, so one sorted walk classifies every key: a key only in
    // m_inside is a leave, a key only in now is an enter, and a key in both is a stay. For
    // example, before {(1,5),(1,7)} and now {(1,7),(2,5)} give leave (1,5), stay (1,7) and enter
    // (2,5).
    while (before != m_inside.end() || after != now.end()) {
        if (after == now.end() || (before != m_inside.end() && before->first < after->first)) {
            // The leave names the shapes stored last step, because the actor may no longer overlap
            // with any shape.
            if (before->second.trigger->getFlag(NX_TRIGGER_ON_LEAVE)) {
                m_events.push_back({before->second.trigger, before->second.other, NX_TRIGGER_ON_LEAVE});
            }
            ++before;
        } else if (before == m_inside.end() || after->first < before->first) {
            if (after->second.trigger->getFlag(NX_TRIGGER_ON_ENTER)) {
                m_events.push_back({after->second.trigger, after->second.other, NX_TRIGGER_ON_ENTER});
            }
            ++after;
        } else {
            if (after->second.trigger->getFlag(NX_TRIGGER_ON_STAY)) {
                m_events.push_back({after->second.trigger, after->second.other, NX_TRIGGER_ON_STAY});
            }
            ++before;
            ++after;
        }
    }
    m_inside = std::move(now);
}

void NxTriggerTracker::deliver(NxUserTriggerReport* report)
{
    for (const Event& event : m_events) {
        // A null trigger marks an event voided by shapeReleased. Events whose actor has been
        // released are dropped too, and with no report installed all events are discarded.
        if (report && event.trigger && event.other && !event.trigger->getActor().isReleased() &&
            !event.other->getActor().isReleased()) {
            report->onTrigger(*event.trigger, *event.other, event.status);
        }
    }
    m_events.clear();
}

void NxTriggerTracker::shapeReleased(const NxShape& shape)
{
    for (auto it = m_inside.begin(); it != m_inside.end();) {
        it = it->second.trigger == &shape || it->second.other == &shape ? m_inside.erase(it) : std::next(it);
    }
    for (Event& event : m_events) {
        if (event.trigger == &shape || event.other == &shape) {
            // Clearing the trigger alone is enough, since deliver skips any event with a null
            // trigger.
            event.trigger = nullptr;
        }
    }
}
