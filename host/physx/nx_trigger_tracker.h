#pragma once
// Follows which actors are inside which trigger shapes from step to step and reports the
// changes (stand-in internal). Pairs of a parked actor (nx_parked_bodies.h) are not in Bullet's
// pair cache: an actor inside a trigger when it was parked is looked at again each step.

#include "host/physx/nx_trigger_report.h"

#include <map>
#include <utility>
#include <vector>

class NxActor;
class NxScene;
class btOverlappingPairCache;

class NxTriggerTracker {
public:
    void collect(NxScene& scene, btOverlappingPairCache& pairs);
    void deliver(NxUserTriggerReport* report);
    // Forgets a trigger or other shape (no leave is reported for it).
    void shapeReleased(const NxShape& shape);

private:
    using Key = std::pair<NxU32, NxU32>;   // trigger shape serial, other actor serial
    struct Inside {
        NxShape* trigger;
        NxShape* other;   // the other actor's first overlapping shape
    };
    struct Event {
        NxShape* trigger;
        NxShape* other;
        NxTriggerFlag status;
    };

    void gather(const NxScene& scene, const NxActor& triggerActor, const NxActor& other, std::map<Key, Inside>& now) const;

    std::map<Key, Inside> m_inside;
    std::vector<Event> m_events;
};
