/*
 * Turns each step's contact manifolds into reports per pair of actors. `collect` moves the
 * previous step's pending pairs aside and rebuilds `m_pending` from the manifolds whose group pair
 * asks for touch reports. It then carries over pairs of parked actors that have no manifold, and
 * stores the keys touching now in `m_touching` so the next step can tell a new touch from a
 * continuing one. `deliver` hands each gathered pair to the user report. The two release calls
 * null out pointers in gathered pairs, which live until the next `collect`.
 */
#include "host/physx/nx_contact_tracker.h"

#include "host/physx/nx_bullet.h"
#include "host/physx/nx_scene.h"
#include "host/physx/nx_scene_world.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace {

// The shape of a contact point's side: a compound child, or a triangle of the actor's mesh.
NxShape* ContactShape(const NxActor& actor, int partId, int index)
{
    // A negative part id marks a compound child. The child index is checked against the compound's
    // child count, so an index out of range yields null rather than a bad look-up.
    if (partId < 0) {
        const btCompoundShape& compound = actor.compound();
        return index >= 0 && index < compound.getNumChildShapes() ? NxActor::shapeOf(*compound.getChildShape(index)) : nullptr;
    }
    // Any other part id counts as a triangle of a mesh, so the side is the actor's first mesh
    // shape, whichever triangle was hit. An actor with no mesh shape gives null.
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        if (actor.getShapes()[i]->getType() == NX_SHAPE_MESH) {
            return actor.getShapes()[i];
        }
    }
    return nullptr;
}

}  // namespace

void NxContactTracker::collect(NxScene& scene, btCollisionDispatcher& dispatcher, float dt)
{
    // After the move the map's state is valid but unspecified, so the clear is what makes
    // `m_pending` empty before this step fills it.
    std::map<Key, Pending> last = std::move(m_pending);
    m_pending.clear();
    std::set<Key> touching;
    const float skin = scene.skinWidth();
    // A zero or negative step gives zero forces instead of dividing by zero. For example, with dt
    // = 1/60 an impulse of 0.5 becomes a force of 30.
    const float toForce = dt > 0 ? 1.0f / dt : 0.0f;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        NxActor* actor0 = NxActorOf(manifold.getBody0());
        NxActor* actor1 = NxActorOf(manifold.getBody1());
        // Manifolds whose bodies are not actors are never reported.
        if (!actor0 || !actor1) {
            continue;
        }
        // Only pairs whose groups ask for touch reports are followed: the many resting pairs that
        // ask for none (props on the ground) cost a look-up each.
        const NxU32 flags = scene.getActorGroupPairFlags(actor0->getGroup(), actor1->getGroup());
        if ((flags & (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH)) == 0) {
            continue;
        }
        // Pairs are ordered by serial, older actor first. When Bullet's order is the reverse, the
        // normal and both force sums are negated so they keep the same sense for the ordered pair.
        const bool swapped = actor0->serial() > actor1->serial();
        const float side = swapped ? -1.0f : 1.0f;
        NxContactPatch patch;
        NxVec3 normalForce;
        NxVec3 frictionForce;
        int partId[2] = {0, 0};
        int index[2] = {0, 0};
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // Points parted by more than the skin width are not touching and add nothing.
            if (point.getDistance() > skin) {
                continue;
            }
            // The first kept point sets the patch normal and the part ids and indices used to find
            // the shapes for the whole manifold.
            if (patch.points.empty()) {
                patch.normal = ToNx(point.m_normalWorldOnB) * side;
                partId[0] = point.m_partId0;
                partId[1] = point.m_partId1;
                index[0] = point.m_index0;
                index[1] = point.m_index1;
            }
            const float force = point.getAppliedImpulse() * toForce;
            patch.points.push_back({ToNx(point.getPositionWorldOnB()), point.getDistance(), force});
            normalForce += ToNx(point.m_normalWorldOnB) * (force * side);
            frictionForce += ToNx(point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                  point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) * (toForce * side);
        }
        // A manifold with no point inside the skin width neither reports nor counts as touching,
        // so the next touch is a start again.
        if (patch.points.empty()) {
            continue;
        }
        const Key key = swapped ? Key(actor1->serial(), actor0->serial()) : Key(actor0->serial(), actor1->serial());
        touching.insert(key);
        // Two manifolds between the same two actors share one key. The second one overwrites
        // actors and events, adds to the force sums, and appends its own shape pair to the same
        // stream.
        Pending& pending = m_pending[key];
        pending.pair.actors[0] = swapped ? actor1 : actor0;
        pending.pair.actors[1] = swapped ? actor0 : actor1;
        // Start-touch is raised only when the key was not touching at the last step. Touch is
        // raised at every step the flags ask for it.
        pending.events = (m_touching.count(key) ? 0u : flags & NX_NOTIFY_ON_START_TOUCH) | (flags & NX_NOTIFY_ON_TOUCH);
        // The forces are measured for every pair but summed into the report only when the group
        // pair asks for them.
        if (flags & NX_NOTIFY_FORCES) {
            pending.pair.sumNormalForce += normalForce;
            pending.pair.sumFrictionForce += frictionForce;
        }
        NxShape* shape0 = ContactShape(*actor0, partId[0], index[0]);
        NxShape* shape1 = ContactShape(*actor1, partId[1], index[1]);
        // The shapes are swapped with the actors so each shape stays on the side of its actor.
        NxContactShapePair shapes{{swapped ? shape1 : shape0, swapped ? shape0 : shape1}, {}};
        shapes.patches.push_back(std::move(patch));
        pending.stream.pairs.push_back(std::move(shapes));
    }
    // Runs after the manifold loop, because it needs the full set of keys touching this step to
    // skip pairs that still have a manifold.
    keepParkedPairs(scene, last, touching);
    m_touching = std::move(touching);
}

// Carries over last step's pairs that have no manifold now. A pair is kept only when both actors
// are unreleased and at least one of them is parked. The kept pair is reported with its old stream
// and forces, as the resting contact it was.
void NxContactTracker::keepParkedPairs(const NxScene& scene, std::map<Key, Pending>& last, std::set<Key>& touching)
{
    for (auto& [key, pending] : last) {
        NxActor* const* actors = pending.pair.actors;
        // `actorReleased` nulls released actors, so a pair involving a released actor is dropped
        // here and not carried on.
        if (touching.count(key) || !actors[0] || !actors[1] || !(actors[0]->isParked() || actors[1]->isParked())) {
            continue;
        }
        // The flags are read again, so a group pair that stopped asking for touch reports drops
        // its parked pairs too.
        const NxU32 flags = scene.getActorGroupPairFlags(actors[0]->getGroup(), actors[1]->getGroup());
        if ((flags & (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH)) == 0) {
            continue;
        }
        touching.insert(key);
        // The pair was already touching, so it gets only the touch event, never start-touch.
        pending.events = flags & NX_NOTIFY_ON_TOUCH;
        m_pending.emplace(key, std::move(pending));
    }
}

void NxContactTracker::deliver(NxUserContactReport* report)
{
    // With a null report nothing is delivered. A pair whose events are zero is skipped, for
    // example a start-touch-only pair after its first step.
    for (auto& [key, pending] : m_pending) {
        if (!report || pending.events == 0) {
            continue;
        }
        // The map node does not move until the next `collect` replaces `m_pending`, so this
        // pointer into it stays valid for the report.
        pending.pair.stream = &pending.stream;
        report->onContactNotify(pending.pair, pending.events);
    }
}

void NxContactTracker::actorReleased(const NxActor& actor)
{
    // Also keeps the released actor's pairs from being carried over as parked pairs at the next
    // `collect`.
    for (auto& [key, pending] : m_pending) {
        for (int side = 0; side < 2; ++side) {
            if (pending.pair.actors[side] == &actor) {
                pending.pair.actors[side] = nullptr;
                pending.pair.isDeletedActor[side] = true;
            }
        }
    }
}

void NxContactTracker::shapeReleased(const NxShape& shape)
{
    // Only the shape pointers are cleared; the patches and points of the pair stay for delivery.
    for (auto& [key, pending] : m_pending) {
        for (NxContactShapePair& pair : pending.stream.pairs) {
            for (NxShape*& side : pair.shapes) {
                if (side == &shape) {
                    side = nullptr;
                }
            }
        }
    }
}
