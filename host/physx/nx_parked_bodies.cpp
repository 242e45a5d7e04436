/*
 * Moves sleeping islands out of the Bullet world and into a btDbvt of parked bodies, and brings
 * them back whole. parkSleepingIslands groups the simulated bodies by island tag and passes the
 * runs that may leave to park. park drops their pairs, removes each body from the world, links
 * each island into a ring of records indexed by serial, and queues its bounds. insertPending adds
 * the queued bounds to the tree before any query or unpark reads it. unparkIsland walks a ring,
 * re-adds every member and puts it back into m_inWorld, which stays sorted by serial.
 */
#include "host/physx/nx_parked_bodies.h"

#include "host/physx/nx_actor.h"
#include "host/physx/nx_wheel_shape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <bit>

namespace {

// Serials give creation order; m_inWorld, the island runs and every query result are sorted with
// this.
bool BySerial(const NxActor* a, const NxActor* b)
{
    return a->serial() < b->serial();
}

// True if any shape of the actor is a wheel; such actors never park.
bool HasWheel(const NxActor& actor)
{
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        if (actor.getShapes()[i]->isWheel()) {
            return true;
        }
    }
    return false;
}

// Whether Bullet merges a body's island with those it meets, or (kinematic) wakes what it touches.
bool WakesWhatItMeets(const btRigidBody& body)
{
    return body.isActive() && (body.mergesSimulationIslands() || body.isKinematicObject());
}

// Collects the data of each tree leaf a query reaches, which insertPending sets to the NxActor;
// the order follows the tree, so callers sort by serial afterwards.
struct LeafCollector : btDbvt::ICollide {
    void Process(const btDbvtNode* leaf) override { actors.push_back(static_cast<NxActor*>(leaf->data)); }
    std::vector<NxActor*> actors;
};

}  // namespace

NxParkedBodies::NxParkedBodies(btDiscreteDynamicsWorld& world) : m_world(world) {}

NxParkedBodies::~NxParkedBodies() = default;

// Only valid for an actor still in the world: a parked body has no broad-phase handle.
const btDbvtVolume& NxParkedBodies::worldBounds(const NxActor& actor)
{
    // The scene world's broad phase is a btDbvtBroadphase: its proxies hold their tree leaves.
    return static_cast<const btDbvtProxy*>(actor.body().getBroadphaseHandle())->leaf->volume;
}

// Removing the body from the world clears its broad-phase handle, so a null handle marks a parked
// body.
bool NxParkedBodies::isParked(const NxActor& actor)
{
    return actor.body().getBroadphaseHandle() == nullptr;
}

// Appending keeps m_inWorld sorted by serial because the newest actor has the highest serial. The
// records grow to cover its serial: serial 5 with 3 records gives 6.
void NxParkedBodies::actorAdded(NxActor& actor)
{
    m_inWorld.push_back(&actor);
    if (actor.serial() >= m_records.size()) {
        m_records.resize(actor.serial() + 1);
    }
}

// Pending leaves go into the tree first, so a returned record's leaf is set before a caller
// removes it. Actors in the world have a null next and give null.
NxParkedBodies::Parked* NxParkedBodies::parkedRecord(const NxActor& actor)
{
    insertPending();
    Parked* record = actor.serial() < m_records.size() ? &m_records[actor.serial()] : nullptr;
    return record != nullptr && record->next != nullptr ? record : nullptr;
}

// An actor in the world is searched for from the back, where the newest actors are. A parked one
// is unlinked from its ring; alone in its ring, its next is itself, so the loop stops at once.
void NxParkedBodies::actorRemoved(NxActor& actor)
{
    Parked* parked = parkedRecord(actor);
    if (parked == nullptr) {
        const auto it = std::find(m_inWorld.rbegin(), m_inWorld.rend(), &actor);
        if (it != m_inWorld.rend()) {
            // std::next(it).base() turns the reverse iterator into the forward iterator of the
            // same element.
            m_inWorld.erase(std::next(it).base());
        }
        return;
    }
    m_tree.remove(parked->leaf);
    NxActor* before = parked->next;
    while (m_records[before->serial()].next != &actor) {
        before = m_records[before->serial()].next;
    }
    m_records[before->serial()].next = parked->next;
    *parked = {};
}

void NxParkedBodies::parkSleepingIslands(const std::vector<const NxActor*>& jointed)
{
    // Simulated bodies in the world by Bullet's island of the last step; kinematic ones have none.
    std::vector<std::pair<int, NxActor*>>& byIsland = m_byIsland;
    // m_byIsland is reused as scratch to avoid allocating at each step.
    byIsland.clear();
    for (NxActor* actor : m_inWorld) {
        // Only simulated bodies that Bullet placed in an island (tag 0 or more) are candidates.
        if (actor->isSimulated() && actor->body().getIslandTag() >= 0) {
            byIsland.emplace_back(actor->body().getIslandTag(), actor);
        }
    }
    if (byIsland.empty()) {
        return;
    }
    // Sorting by island, then serial, gives each island one run in serial order, as park needs.
    std::sort(byIsland.begin(), byIsland.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : BySerial(a.second, b.second);
    });
    const std::vector<int>& met = islandsMetByAwake();
    m_parking.clear();
    m_parkingEnds.clear();
    for (size_t first = 0; first < byIsland.size();) {
        size_t end = first;
        bool parkable = true;
        for (; end < byIsland.size() && byIsland[end].first == byIsland[first].first; ++end) {
            const NxActor& actor = *byIsland[end].second;
            // One body that is awake, has a wheel or is jointed keeps its whole island in the
            // world.
            parkable = parkable && actor.body().getActivationState() == ISLAND_SLEEPING && !HasWheel(actor) &&
                       std::find(jointed.begin(), jointed.end(), &actor) == jointed.end();
        }
        // met is sorted, so binary_search checks whether an awake body meets the island.
        parkable = parkable && !std::binary_search(met.begin(), met.end(), byIsland[first].first);
        if (parkable) {
            for (size_t member = first; member < end; ++member) {
                m_parking.push_back(byIsland[member].second);
            }
            // Records where this run ends within m_parking.
            m_parkingEnds.push_back(m_parking.size());
        }
        first = end;
    }
    park(m_parking, m_parkingEnds);
}

const std::vector<int>& NxParkedBodies::islandsMetByAwake()
{
    std::vector<int>& met = m_metIslands;
    met.clear();
    // Only pairs of two rigid bodies count; upcast gives null for any other collision object.
    const btBroadphasePairArray& pairs = m_world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* a = btRigidBody::upcast(static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
        const auto* b = btRigidBody::upcast(static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
        if (!a || !b) {
            continue;
        }
        if (WakesWhatItMeets(*a) && b->getActivationState() == ISLAND_SLEEPING) {
            met.push_back(b->getIslandTag());
        } else if (WakesWhatItMeets(*b) && a->getActivationState() == ISLAND_SLEEPING) {
            met.push_back(a->getIslandTag());
        }
    }
    // Sorted so that parkSleepingIslands can use binary_search.
    std::sort(met.begin(), met.end());
    return met;
}

void NxParkedBodies::parkAlone(NxActor& actor, const std::vector<const NxActor*>& jointed)
{
    // An actor already parked is left as it is, which keeps it from being removed from the world
    // twice.
    if (!isParked(actor) && !HasWheel(actor) && std::find(jointed.begin(), jointed.end(), &actor) == jointed.end()) {
        NxActor* const alone[] = {&actor};
        const size_t end[] = {1};
        park(alone, end);
    }
}

void NxParkedBodies::park(std::span<NxActor* const> bodies, std::span<const size_t> islandEnds)
{
    if (bodies.empty()) {
        return;
    }
    // Pairs are dropped while the bodies still have proxies, because the remover reads their
    // client objects.
    removePairs(bodies);
    size_t first = 0;
    for (const size_t end : islandEnds) {
        for (size_t member = first; member < end; ++member) {
            NxActor* actor = bodies[member];
            // Copied, because removing the body frees the leaf that worldBounds refers to.
            const btDbvtVolume bounds = worldBounds(*actor);
            // The world's list of moving bodies is filtered once below: Bullet's removeRigidBody
            // searches it for each body, which parking a level's props all at once made quadratic.
            m_world.btCollisionWorld::removeCollisionObject(&actor->body());
            // The ring links each member to the next. For the run 3..4 (end 5), member 3 points to
            // 4 and member 4 back to 3. The leaf stays null until insertPending.
            m_records[actor->serial()] = {nullptr, bodies[member + 1 < end ? member + 1 : first]};
            m_pending.push_back({bounds, actor});
        }
        first = end;
    }
    // One pass drops every body whose handle is gone, keeping the others in order.
    btAlignedObjectArray<btRigidBody*>& moving = m_world.getNonStaticRigidBodies();
    int kept = 0;
    for (int i = 0; i < moving.size(); ++i) {
        if (moving[i]->getBroadphaseHandle() != nullptr) {
            moving[kept++] = moving[i];
        }
    }
    moving.resize(kept);
    std::erase_if(m_inWorld, [](const NxActor* actor) { return isParked(*actor); });
    // A level's props go into the tree a batch at a time while it loads, not all at its first step.
    if (m_pending.size() >= kPendingBatch) {
        insertPending();
    }
}

void NxParkedBodies::removePairs(std::span<NxActor* const> bodies)
{
    struct Remover final : btOverlapCallback {
        explicit Remover(const std::vector<const btCollisionObject*>& leaving) : leaving(leaving) {}
        // Returning true makes Bullet's pair cache remove the pair; this holds if either side is
        // leaving.
        bool processOverlap(btBroadphasePair& pair) override
        {
            return Leaves(pair.m_pProxy0) || Leaves(pair.m_pProxy1);
        }
        bool Leaves(const btBroadphaseProxy* proxy) const
        {
            return std::binary_search(leaving.begin(), leaving.end(), static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        const std::vector<const btCollisionObject*>& leaving;
    };
    m_leaving.clear();
    for (const NxActor* actor : bodies) {
        m_leaving.push_back(&actor->body());
    }
    std::sort(m_leaving.begin(), m_leaving.end());
    Remover remover(m_leaving);
    m_world.getPairCache()->processAllOverlappingPairs(&remover, m_world.getDispatcher());
}

void NxParkedBodies::unpark(NxActor& actor)
{
    if (parkedRecord(actor) != nullptr) {
        unparkIsland(actor, false);
    }
}

// Example: for the ring 2→5→9→2 entered at 9, last moves 2, 5, 9 and stops because 2 does not
// follow 9; first is then 2.
void NxParkedBodies::unparkIsland(const NxActor& member, bool wake)
{
    // The ring is in serial order: the first member follows the one with the highest serial.
    NxActor* last = m_records[member.serial()].next;
    while (BySerial(last, m_records[last->serial()].next)) {
        last = m_records[last->serial()].next;
    }
    NxActor* const first = m_records[last->serial()].next;
    NxActor* actor = first;
    do {
        Parked& parked = m_records[actor->serial()];
        m_tree.remove(parked.leaf);
        NxActor* const next = parked.next;
        parked = {};
        btRigidBody& body = actor->body();
        m_world.addRigidBody(&body);
        if (wake) {
            // Awake, but with no time spent still, so the body can fall asleep again in the same
            // step.
            body.setActivationState(WANTS_DEACTIVATION);
            body.setDeactivationTime(0);
        }
        // upper_bound keeps m_inWorld sorted by serial, so an index walk in progress finds its
        // actor at the same index or later.
        m_inWorld.insert(std::upper_bound(m_inWorld.begin(), m_inWorld.end(), actor, BySerial), actor);
        actor = next;
    } while (actor != first);
}

void NxParkedBodies::unparkAll(const std::vector<NxActor*>& actors, bool wake)
{
    for (const NxActor* actor : actors) {
        // Rechecked for each actor: an earlier island brought back may have included it, and the
        // list may name one island many times.
        if (parkedRecord(*actor) != nullptr) {
            unparkIsland(*actor, wake);
        }
    }
}

void NxParkedBodies::unparkOverlapping(const btDbvtVolume& bounds)
{
    insertPending();
    if (!m_tree.empty()) {
        unparkAll(overlapping(bounds), false);
    }
}

void NxParkedBodies::insertPending() const
{
    if (m_pending.empty()) {
        return;
    }
    const size_t count = m_pending.size();
    // Example with 5 pending: top is 8, and strides 8, 4, 2, 1 insert 0, 4, 2, 1, 3. Each index
    // after 0 is an odd multiple of exactly one stride, so each goes in once.
    const size_t top = std::bit_ceil(count);
    for (size_t stride = top; stride > 0; stride /= 2) {
        for (size_t i = stride == top ? 0 : stride; i < count; i += 2 * stride) {
            const Pending& pending = m_pending[i];
            m_records[pending.actor->serial()].leaf = m_tree.insert(pending.bounds, pending.actor);
        }
    }
    m_insertedSinceBuilt += int(count);
    m_pending.clear();
    rebuildTreeOnceDoubled();
}

void NxParkedBodies::rebuildTreeOnceDoubled() const
{
    // m_leaves already counts the new leaves, so reaching half of it means the tree has at least
    // doubled since the last build. For example, 500 inserted into a 1000-leaf tree triggers a
    // rebuild. Small trees wait for at least 64 inserts.
    if (m_insertedSinceBuilt >= std::max(64, m_tree.m_leaves / 2)) {
        m_tree.optimizeTopDown(8);   // below the default of 128 leaves, Bullet pairs leaves in cubic time
        m_insertedSinceBuilt = 0;
    }
}

void NxParkedBodies::unparkTouchedByAwake()
{
    insertPending();
    if (m_tree.empty()) {
        return;
    }
    // All overlaps are gathered before anything is brought back, so m_inWorld does not change
    // during this walk.
    LeafCollector touched;
    for (const NxActor* actor : m_inWorld) {
        if (WakesWhatItMeets(actor->body())) {
            m_tree.collideTV(m_tree.m_root, worldBounds(*actor), touched);
        }
    }
    std::sort(touched.actors.begin(), touched.actors.end(), BySerial);
    unparkAll(touched.actors, true);
}

std::vector<NxActor*> NxParkedBodies::overlapping(const btDbvtVolume& bounds) const
{
    insertPending();
    LeafCollector found;
    m_tree.collideTV(m_tree.m_root, bounds, found);
    std::sort(found.actors.begin(), found.actors.end(), BySerial);
    return std::move(found.actors);
}

std::vector<NxActor*> NxParkedBodies::onRay(const btVector3& from, const btVector3& to) const
{
    insertPending();
    LeafCollector found;
    // btDbvt::rayTest reports every leaf whose bounds the segment crosses, in tree order.
    btDbvt::rayTest(m_tree.m_root, from, to, found);
    std::sort(found.actors.begin(), found.actors.end(), BySerial);
    return std::move(found.actors);
}
