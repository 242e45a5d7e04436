#pragma once
// Bodies at rest kept out of the Bullet world (stand-in internal).
//
// Bullet walks every pair, manifold and body of its world each step, asleep or not, so a level's
// thousands of resting props would cost every step. After a step, each island that Bullet has put
// to sleep leaves the world (its pairs and manifolds go with it) and its bodies' broad-phase
// bounds go into a tree of parked bodies. A parked island comes back whole, before anything
// could touch or change it:
// - during a step, after the bounds are updated and before the pairs are found, when an awake
//   body that merges islands (or a kinematic one) meets its bounds: it comes back awake, and
//   stays awake if the body touches it (they share an island, nx_islands.h; a kinematic body
//   wakes it through its contacts, as Bullet does), or falls asleep again in the same step; it
//   stays in the world, asleep, while the awake body's bounds still meet it;
// - before every call that changes a parked actor or moves a resting one onto it: it comes back
//   as it rests, and the call meets Bullet as it did before.
// Islands with a wheel (wheels act while their actor sleeps) or a joint (Bullet ties jointed
// bodies into islands through its own list of constraints) stay in the world. An actor put to
// sleep is parked at once, alone.
//
// The stand-in's per-step walks go over `inWorld`, the dynamic actors that are not parked; ray
// casts, triggers and contact reports also look at the parked ones.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <span>
#include <vector>

class NxActor;
class btCollisionObject;
class btDiscreteDynamicsWorld;

class NxParkedBodies {
public:
    explicit NxParkedBodies(btDiscreteDynamicsWorld& world);
    ~NxParkedBodies();
    NxParkedBodies(const NxParkedBodies&) = delete;
    NxParkedBodies& operator=(const NxParkedBodies&) = delete;

    // Dynamic actors in the Bullet world, in creation order. An actor brought back while the list
    // is walked goes to its place in that order: a walk by index finds the actor it was at again
    // at the same index or later.
    const std::vector<NxActor*>& inWorld() const { return m_inWorld; }
    // A dynamic actor joined the world (the newest one), or is about to be destroyed.
    void actorAdded(NxActor& actor);
    void actorRemoved(NxActor& actor);

    static bool isParked(const NxActor& actor);
    // After a step: parks every island of the world whose bodies all sleep, unless one of them
    // has a wheel or is one of `jointed`, or an awake body's bounds meet one of them (it would
    // bring the island straight back at the next step; it rests in the world meanwhile, as
    // Bullet keeps a sleeping body that an awake one comes near).
    void parkSleepingIslands(const std::vector<const NxActor*>& jointed);
    // Parks an actor just put to sleep on its own, unless it has a wheel or is one of `jointed`
    // (a level's props created resting never enter the world's pairs). An awake body that meets
    // it brings it back as it meets any parked island.
    void parkAlone(NxActor& actor, const std::vector<const NxActor*>& jointed);
    // Brings a parked actor's island back, resting as it was parked.
    void unpark(NxActor& actor);
    // Brings back, resting, every parked island whose bounds meet these.
    void unparkOverlapping(const btDbvtVolume& bounds);
    // Brings back, awake, every parked island whose bounds meet those of an awake body that
    // merges islands or of a kinematic body (within a step, once the bounds are updated).
    void unparkTouchedByAwake();
    // Parked actors whose bounds meet a box or a segment, in creation order.
    std::vector<NxActor*> overlapping(const btDbvtVolume& bounds) const;
    std::vector<NxActor*> onRay(const btVector3& from, const btVector3& to) const;

    // The bounds a body in the world has in the broad phase.
    static const btDbvtVolume& worldBounds(const NxActor& actor);

private:
    // A parked actor's tree leaf and the next member of its island: an island's members form a
    // ring in serial order (the last one's next is the first).
    struct Parked {
        btDbvtNode* leaf = nullptr;   // null while the actor is in the world or its leaf is pending
        NxActor* next = nullptr;      // null while the actor is in the world
    };
    struct Pending {
        btDbvtVolume bounds;
        NxActor* actor;
    };

    Parked* parkedRecord(const NxActor& actor);
    // Parks islands that are consecutive runs of `bodies` (each in serial order), the run before
    // each of `islandEnds`.
    void park(std::span<NxActor* const> bodies, std::span<const size_t> islandEnds);
    // Bullet's island tags of the sleeping bodies whose broad-phase pairs meet an awake body that
    // merges islands or a kinematic one, sorted.
    const std::vector<int>& islandsMetByAwake();
    // Drops the broad-phase pairs of the bodies about to leave in one walk over the pairs (each
    // body leaving alone would walk them all).
    void removePairs(std::span<NxActor* const> bodies);
    // Brings back the island of a parked actor, its members in serial order.
    void unparkIsland(const NxActor& member, bool wake);
    // Leaves inserted one by one in the order a level lists its props (rows of them) grow the
    // tree into chains that every insert and query walks: it is built again, balanced, each time
    // it has doubled (O(log n) a leaf over time).
    void rebuildTreeOnceDoubled() const;
    // Inserts the leaves of the actors parked since the tree was last used. A level's props come
    // one by one, each next to the one before: inserted so, each would go below the one before,
    // into a chain that every later insert walks. Inserted coarse to fine through the list (0,
    // 8, 4, 12, 2, ...), neighbours arrive far apart, and the tree stays shallow.
    void insertPending() const;
    static constexpr size_t kPendingBatch = 256;
    void unparkAll(const std::vector<NxActor*>& actors, bool wake);

    btDiscreteDynamicsWorld& m_world;
    std::vector<NxActor*> m_inWorld;                          // by serial
    // The tree, the records' leaves and the pending leaves change when a query first inserts the
    // pending ones (insertPending), which leaves every answer as it would have been.
    mutable btDbvt m_tree;                                    // leaf data: the NxActor
    // By actor serial: a record in place rather than in a map keeps parking a level's props, one
    // by one, free of hashing and of an allocation each.
    mutable std::vector<Parked> m_records;
    mutable std::vector<Pending> m_pending;
    mutable int m_insertedSinceBuilt = 0;
    std::vector<std::pair<int, NxActor*>> m_byIsland;          // scratch of parkSleepingIslands
    std::vector<NxActor*> m_parking;                           // scratch of parkSleepingIslands
    std::vector<size_t> m_parkingEnds;                         // scratch of parkSleepingIslands
    std::vector<const btCollisionObject*> m_leaving;           // scratch of removePairs
    std::vector<int> m_metIslands;                             // scratch of islandsMetByAwake
};
