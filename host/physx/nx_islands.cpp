/*
 * Replaces Bullet's island pass. Each movable body gets a fresh island number, and only pairs
 * whose manifold holds contact points join islands.
 */
#include "host/physx/nx_islands.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

void NxIslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher)
{
    int islands = 0;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        if (!object->isStaticOrKinematicObject()) {
            object->setIslandTag(islands++);
        }
        object->setCompanionId(-1);
        object->setHitFraction(btScalar(1));
    }
    // Sized to the number of movable bodies just tagged.
    initUnionFind(islands);
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        // A manifold can exist for overlapping bounds with no contacts; such a pair is skipped, so
        // near bodies stay apart.
        if (manifold->getNumContacts() > 0 && a->mergesSimulationIslands() && b->mergesSimulationIslands()) {
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
    }
}
