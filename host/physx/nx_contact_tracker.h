#pragma once
// Gathers a step's contact pairs from Bullet's manifolds and hands them to the user contact
// report (stand-in internal). A pair of a parked actor (nx_parked_bodies.h) has no manifold: it
// is reported as its resting manifold was, the same as at its last step in the world.

#include "host/physx/nx_contact_report.h"

#include <map>
#include <set>
#include <utility>

class NxScene;
class btCollisionDispatcher;

class NxContactTracker {
public:
    void collect(NxScene& scene, btCollisionDispatcher& dispatcher, float dt);
    // Calls the report for every pair gathered by the last collect, in actor order; the pairs are
    // kept until the next collect.
    void deliver(NxUserContactReport* report);
    // A released actor: pairs still to be delivered mark it deleted.
    void actorReleased(const NxActor& actor);
    void shapeReleased(const NxShape& shape);

private:
    using Key = std::pair<NxU32, NxU32>;   // serials of the older and the younger actor
    struct Pending {
        NxContactPair pair;
        NxContactStreamData stream;
        NxU32 events = 0;
    };

    void keepParkedPairs(const NxScene& scene, std::map<Key, Pending>& last, std::set<Key>& touching);

    std::map<Key, Pending> m_pending;
    std::set<Key> m_touching;   // pairs reported on that were touching at the last step
};
