#pragma once
// Gathers a step's contact pairs from Bullet's manifolds and hands them to the user contact
// report (stand-in internal).

#include "host/physx/nx_contact_report.h"

#include <map>
#include <set>
#include <utility>

class NxScene;
class btCollisionDispatcher;

class NxContactTracker {
public:
    void collect(NxScene& scene, btCollisionDispatcher& dispatcher, float dt);
    // Calls the report for every pair gathered by the last collect, in actor order.
    void deliver(NxUserContactReport* report);
    // An actor released during delivery: later pairs mark it deleted.
    void actorReleased(const NxActor& actor);
    void shapeReleased(const NxShape& shape);

private:
    using Key = std::pair<NxU32, NxU32>;   // serials of the older and the younger actor
    struct Pending {
        NxContactPair pair;
        NxContactStreamData stream;
        NxU32 events = 0;
    };

    std::map<Key, Pending> m_pending;
    std::set<Key> m_touching;   // pairs reported on that were touching at the last step
};
