/*
 * Collides two compound bodies by walking both compounds' AABB trees together and handing each
 * meeting pair of leaves to collideLeaves. collideLeaves asks the child pair rule once per child
 * pair, tests the two children's bounds and runs a per-pair algorithm kept in a hashed pair cache.
 * State holds that cache, the rule answers indexed by child pair, each child's world transform and
 * bounds for the current call, and the reused walk stack. processCollision first resets pairs and
 * answers when either compound's revision changed, refreshes kept manifolds, walks the trees, and
 * then dropSeparatedPairs frees the algorithms of children whose bounds no longer meet. Without a
 * tree on either compound, the base compound algorithm does all the work.
 */
#include "host/physx/nx_compound_pair_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btHashedSimplePairCache.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <atomic>
#include <vector>

namespace {

// Counts the rule's changes (in every scene: a change costs only new answers).
std::atomic<unsigned> gRuleRevision{0};

// A child pair's answer from the rule.
enum class Rule : signed char { kUnknown, kCollide, kApart };

// A child of one of the two compounds, as it stands at the call `call` (once a step).
struct ChildPlace {
    // State::call at which world and bounds were last worked out; 0 never matches, because
    // State::call is at least 1 whenever places are read.
    unsigned call = 0;
    btTransform world;
    btVector3 aabbMin;
    btVector3 aabbMax;
};

// Whether tree node b of the second compound, moved into the first compound's frame by
// `transform` and grown by `threshold`, meets node a of the first.
bool NodesMeet(const btDbvtAabbMm& a, const btDbvtAabbMm& b, const btTransform& transform, btScalar threshold)
{
    // btTransformAabb with zero margin gives the axis-aligned box around b's box once it is
    // rotated and moved, so the test can be conservative but never misses a meeting.
    btVector3 min;
    btVector3 max;
    btTransformAabb(b.Mins(), b.Maxs(), 0.f, transform, min, max);
    // Both sides grow, so with threshold 0.1 the box widens by 0.2 on each axis.
    min -= btVector3(threshold, threshold, threshold);
    max += btVector3(threshold, threshold, threshold);
    return Intersect(a, btDbvtAabbMm::FromMM(min, max));
}

}  // namespace

struct NxCompoundPairAlgorithm::State {
    btHashedSimplePairCache pairs;   // child index pairs, each with its algorithm
    // Pairs to remove after dropSeparatedPairs has walked the cache, so the array being walked
    // does not change under the loop.
    btSimplePairArray separated;
    // Compound update revisions at which the kept pairs and answers were made; a mismatch drops
    // both.
    int revision0 = 0;
    int revision1 = 0;
    // gRuleRevision value when rules was last filled with kUnknown.
    unsigned ruleRevision = 0;
    std::vector<Rule> rules;   // by child pair, child0 * (children of compound 1) + child1
    // Kept between calls so the walk reuses its capacity instead of allocating each step.
    std::vector<btDbvt::sStkNN> stack;
    // One place per child, indexed by child index; side 0 is body0's compound, side 1 is body1's.
    std::vector<ChildPlace> children[2];
    unsigned call = 0;   // counts the calls, so that no place is taken from an earlier one
    // Scratch list filled by one child algorithm at a time and emptied after each.
    btManifoldArray manifolds;

    // The child's world transform and bounds at this call, worked out on first use.
    const ChildPlace& place(int side, const btCollisionObjectWrapper* body, int child)
    {
        ChildPlace& place = children[side][size_t(child)];
        // A child in several leaf pairs is worked out only once per call: child 2 meeting five
        // children of the other compound costs one transform and one getAabb, not five.
        if (place.call != call) {
            const auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
            // Child's local transform placed in the world by its body's transform.
            place.world = body->getWorldTransform() * compound->getChildTransform(child);
            compound->getChildShape(child)->getAabb(place.world, place.aabbMin, place.aabbMax);
            place.call = call;
        }
        return place;
    }
};

NxCompoundPairAlgorithm::NxCompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1)
    : btCompoundCollisionAlgorithm(info, body0, body1, false), m_state(std::make_unique<State>())
{
    // Recording the revisions now keeps the first processCollision from treating the pair as
    // changed.
    m_state->revision0 = static_cast<const btCompoundShape*>(body0->getCollisionShape())->getUpdateRevision();
    m_state->revision1 = static_cast<const btCompoundShape*>(body1->getCollisionShape())->getUpdateRevision();
}

NxCompoundPairAlgorithm::~NxCompoundPairAlgorithm()
{
    // The child algorithms live in the dispatcher's pool, not in State, so they must be given back
    // before m_state goes.
    removeChildPairs();
}

void NxCompoundPairAlgorithm::removeChildPairs()
{
    btSimplePairArray& pairs = m_state->pairs.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        if (auto* algorithm = static_cast<btCollisionAlgorithm*>(pairs[i].m_userPointer)) {
            // The algorithm was made with placement new in pool memory, so it is destroyed by hand
            // and then its memory returned.
            algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(algorithm);
        }
    }
    m_state->pairs.removeAllPairs();
}

void NxCompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds)
{
    // Only cached contact algorithms are seen here; closest-point algorithms are freed inside
    // collideLeaves and never stored.
    btSimplePairArray& pairs = m_state->pairs.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        if (auto* algorithm = static_cast<btCollisionAlgorithm*>(pairs[i].m_userPointer)) {
            algorithm->getAllContactManifolds(manifolds);
        }
    }
}

void NxCompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                               const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut)
{
    const auto* compound0 = static_cast<const btCompoundShape*>(body0->getCollisionShape());
    const auto* compound1 = static_cast<const btCompoundShape*>(body1->getCollisionShape());
    const btDbvt* tree0 = compound0->getDynamicAabbTree();
    const btDbvt* tree1 = compound1->getDynamicAabbTree();
    if (!tree0 || !tree1) {
        // Base algorithm handles compounds that keep no dynamic tree.
        btCompoundCollisionAlgorithm::processCollision(body0, body1, dispatchInfo, resultOut);
        return;
    }
    State& state = *m_state;
    // One answer per ordered child pair: 5 children against 2 gives 10 answers.
    const size_t childPairs = size_t(compound0->getNumChildShapes()) * size_t(compound1->getNumChildShapes());
    // A changed revision means child indices may now name other shapes, so every kept algorithm
    // and answer is dropped.
    if (compound0->getUpdateRevision() != state.revision0 || compound1->getUpdateRevision() != state.revision1) {
        removeChildPairs();
        state.revision0 = compound0->getUpdateRevision();
        state.revision1 = compound1->getUpdateRevision();
        // Emptying rules makes its size differ from childPairs, so the check below refills it.
        state.rules.clear();
    }
    // Only whether the value differs matters, not its order against other memory.
    const unsigned ruleRevision = gRuleRevision.load(std::memory_order_relaxed);
    // Either a global rule change or a new child count refills every answer with kUnknown.
    if (state.ruleRevision != ruleRevision || state.rules.size() != childPairs) {
        state.rules.assign(childPairs, Rule::kUnknown);
        state.ruleRevision = ruleRevision;
    }

    // The kept contact points move with their bodies first.
    btSimplePairArray& pairs = state.pairs.getOverlappingPairArray();
    // Each kept manifold with points is refreshed through resultOut so its points follow the
    // bodies' new poses before this step adds or keeps contacts.
    for (int i = 0; i < pairs.size(); ++i) {
        if (auto* algorithm = static_cast<btCollisionAlgorithm*>(pairs[i].m_userPointer)) {
            algorithm->getAllContactManifolds(state.manifolds);
            for (int m = 0; m < state.manifolds.size(); ++m) {
                if (state.manifolds[m]->getNumContacts()) {
                    resultOut->setPersistentManifold(state.manifolds[m]);
                    resultOut->refreshContactPoints();
                    // Unset again so resultOut holds no manifold of a child while the walk runs.
                    resultOut->setPersistentManifold(nullptr);
                }
            }
            // resize(0) empties the scratch list but keeps its capacity.
            state.manifolds.resize(0);
        }
    }

    // After the counter wraps to 0, a place stamped long ago could match again; clearing all
    // places and restarting at 1 rules that out.
    if (++state.call == 0) {   // wrapped: no place may look known
        state.children[0].clear();
        state.children[1].clear();
        state.call = 1;
    }
    // New slots get call 0, which never equals the current call, so they are worked out on first
    // use.
    state.children[0].resize(size_t(compound0->getNumChildShapes()));
    state.children[1].resize(size_t(compound1->getNumChildShapes()));
    const btScalar threshold = resultOut->m_closestPointDistanceThreshold;
    // Takes body1's frame into body0's, so tree1's nodes, stored in compound1's local space, can
    // be compared with tree0's nodes in compound0's local space.
    const btTransform transform = body0->getWorldTransform().inverse() * body1->getWorldTransform();
    // An empty tree has no root and so no leaf pairs, but dropSeparatedPairs below still frees
    // pairs that stopped meeting.
    if (tree0->m_root && tree1->m_root) {
        state.stack.clear();
        state.stack.emplace_back(tree0->m_root, tree1->m_root);
        while (!state.stack.empty()) {
            const btDbvt::sStkNN nodes = state.stack.back();
            state.stack.pop_back();
            // Nodes apart after growing by threshold cannot hold meeting leaves, so the whole
            // subtree pair is skipped.
            if (!NodesMeet(nodes.a->volume, nodes.b->volume, transform, threshold)) {
                continue;
            }
            // The push order fixes the pop order, and with it the order leaf pairs reach
            // collideLeaves and are added to the cache; the last pushed pair, (a1, b1), is visited
            // first.
            if (nodes.a->isinternal() && nodes.b->isinternal()) {
                state.stack.emplace_back(nodes.a->childs[0], nodes.b->childs[0]);
                state.stack.emplace_back(nodes.a->childs[1], nodes.b->childs[0]);
                state.stack.emplace_back(nodes.a->childs[0], nodes.b->childs[1]);
                state.stack.emplace_back(nodes.a->childs[1], nodes.b->childs[1]);
            } else if (nodes.a->isinternal()) {
                state.stack.emplace_back(nodes.a->childs[0], nodes.b);
                state.stack.emplace_back(nodes.a->childs[1], nodes.b);
            } else if (nodes.b->isinternal()) {
                state.stack.emplace_back(nodes.a, nodes.b->childs[0]);
                state.stack.emplace_back(nodes.a, nodes.b->childs[1]);
            } else {
                // A leaf's dataAsInt is the child index in its compound.
                collideLeaves(body0, body1, nodes.a->dataAsInt, nodes.b->dataAsInt, dispatchInfo, resultOut);
            }
        }
    }
    dropSeparatedPairs(body0, body1, threshold);
}

void NxCompoundPairAlgorithm::collideLeaves(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, int child0,
                                            int child1, const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut)
{
    State& state = *m_state;
    const btCollisionShape* shape0 = static_cast<const btCompoundShape*>(body0->getCollisionShape())->getChildShape(child0);
    const btCollisionShape* shape1 = static_cast<const btCompoundShape*>(body1->getCollisionShape())->getChildShape(child1);
    // With 3 children in compound 1, child pair (2, 1) reads answer 2 * 3 + 1 = 7.
    Rule& rule = state.rules[size_t(child0) * state.children[1].size() + size_t(child1)];
    if (rule == Rule::kUnknown) {
        // With no callback set, every child pair collides; the answer stays until the revision or
        // rule revision changes.
        const bool collide = !gCompoundCompoundChildShapePairCallback || gCompoundCompoundChildShapePairCallback(shape0, shape1);
        rule = collide ? Rule::kCollide : Rule::kApart;
    }
    // Pairs the rule keeps apart return before any child place is worked out.
    if (rule == Rule::kApart) {
        return;
    }
    const ChildPlace& place0 = state.place(0, body0, child0);
    const ChildPlace& place1 = state.place(1, body1, child1);
    const btScalar threshold = resultOut->m_closestPointDistanceThreshold;
    const btVector3 grow(threshold, threshold, threshold);
    if (!TestAabbAgainstAabb2(place0.aabbMin - grow, place0.aabbMax + grow, place1.aabbMin, place1.aabbMax)) {
        return;
    }
    // Each wrapper presents one child shape at its world transform, with part -1 and the child
    // index, so nested algorithms and contact callbacks see the child.
    btCollisionObjectWrapper wrap0(body0, shape0, body0->getCollisionObject(), place0.world, -1, child0);
    btCollisionObjectWrapper wrap1(body1, shape1, body1->getCollisionObject(), place1.world, -1, child1);

    btCollisionAlgorithm* algorithm = nullptr;
    // A positive threshold asks for closest points: a fresh algorithm is made, used once and freed
    // below, and none is stored in the cache.
    const bool closestPoints = threshold > 0;
    if (closestPoints) {
        algorithm = m_dispatcher->findAlgorithm(&wrap0, &wrap1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else if (btSimplePair* pair = state.pairs.findPair(child0, child1)) {
        algorithm = static_cast<btCollisionAlgorithm*>(pair->m_userPointer);
    } else {
        // A first meeting gets a new contact algorithm, given the base's shared manifold pointer
        // and stored under (child0, child1) for later steps.
        algorithm = m_dispatcher->findAlgorithm(&wrap0, &wrap1, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
        state.pairs.addOverlappingPair(child0, child1)->m_userPointer = algorithm;
    }

    // resultOut's bodies are swapped to the children for the nested call and put back afterwards,
    // so the caller sees the outer bodies again.
    const btCollisionObjectWrapper* outer0 = resultOut->getBody0Wrap();
    const btCollisionObjectWrapper* outer1 = resultOut->getBody1Wrap();
    resultOut->setBody0Wrap(&wrap0);
    resultOut->setBody1Wrap(&wrap1);
    resultOut->setShapeIdentifiersA(-1, child0);
    resultOut->setShapeIdentifiersB(-1, child1);
    algorithm->processCollision(&wrap0, &wrap1, dispatchInfo, resultOut);
    resultOut->setBody0Wrap(outer0);
    resultOut->setBody1Wrap(outer1);

    if (closestPoints) {
        // Destroy then free, as in removeChildPairs.
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
}

void NxCompoundPairAlgorithm::dropSeparatedPairs(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                                 btScalar threshold)
{
    State& state = *m_state;
    // Unlike collideLeaves, which grows only the first child's bounds, both children grow here
    // before the test.
    const btVector3 grow(threshold, threshold, threshold);
    btSimplePairArray& pairs = state.pairs.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* algorithm = static_cast<btCollisionAlgorithm*>(pairs[i].m_userPointer);
        if (!algorithm) {
            continue;
        }
        // Places reached in the walk are reused; children not reached in this call are worked out
        // now.
        const ChildPlace& place0 = state.place(0, body0, pairs[i].m_indexA);
        const ChildPlace& place1 = state.place(1, body1, pairs[i].m_indexB);
        if (!TestAabbAgainstAabb2(place0.aabbMin - grow, place0.aabbMax + grow, place1.aabbMin - grow, place1.aabbMax + grow)) {
            algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(algorithm);
            // Only the indices are kept; the cache entry is removed after the loop.
            state.separated.push_back(btSimplePair(pairs[i].m_indexA, pairs[i].m_indexB));
        }
    }
    for (int i = 0; i < state.separated.size(); ++i) {
        state.pairs.removeOverlappingPair(state.separated[i].m_indexA, state.separated[i].m_indexB);
    }
    state.separated.clear();
}

void NxCompoundPairAlgorithm::ruleChanged()
{
    // Each algorithm compares its ruleRevision with this counter at its next processCollision and
    // refills its answers then.
    gRuleRevision.fetch_add(1, std::memory_order_relaxed);
}

btCollisionAlgorithmCreateFunc& NxCompoundPairAlgorithm::createFunc()
{
    // The dispatcher's pool holds algorithms of at most the size of Bullet's own.
    static_assert(sizeof(NxCompoundPairAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));
    struct Create final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override
        {
            // Pool memory from the dispatcher, matching the freeCollisionAlgorithm call used when
            // the algorithm is released.
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(NxCompoundPairAlgorithm));
            return new (memory) NxCompoundPairAlgorithm(info, body0, body1);
        }
    };
    // One creator object is shared by every registration.
    static Create create;
    return create;
}
