#pragma once
// Collision of two compound shapes (stand-in internal; every actor's shape is a compound). It
// finds, keeps and drops the child pairs and their algorithms exactly as Bullet's
// compound-compound algorithm does, in the same order, so that contacts, manifolds and the
// solver's order stay the same; it only does less work for them. Each child's world transform
// and bounds are worked out once a step instead of once for each pair it is in and once more for
// each kept pair, and the walk over the two children trees keeps its stack between steps. The
// child pair rule (gCompoundCompoundChildShapePairCallback) is asked once for each child pair and
// its answer kept while the pair of bodies keeps its algorithm, until the rule changes.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include <memory>

class NxCompoundPairAlgorithm final : public btCompoundCollisionAlgorithm {
public:
    NxCompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1);
    ~NxCompoundPairAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    // Not used: the stand-in runs no continuous collision detection.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override
    {
        return 0;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // For btCollisionDispatcher::registerCollisionCreateFunc of two compounds.
    static btCollisionAlgorithmCreateFunc& createFunc();
    // Every kept answer of the child pair rule is asked again: a change of the filter's settings
    // calls this. The other changes of an answer drop the body's pairs, and the answers with
    // their algorithms: a shape's flags, group or groups mask (NxActor::shapeFilterChanged), a
    // body turning kinematic or frozen (it leaves the world and comes back), a shape added or
    // removed (the compound's revision).
    static void ruleChanged();

private:
    struct State;

    // The child pairs' algorithms go, in the order the pairs were found.
    void removeChildPairs();
    void collideLeaves(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, int child0, int child1,
                       const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut);
    void dropSeparatedPairs(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, btScalar threshold);

    std::unique_ptr<State> m_state;   // behind a pointer: the dispatcher's pool holds the algorithm
};
