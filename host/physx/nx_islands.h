#pragma once
// The rule by which bodies share a simulation island (stand-in internal).
//
// Bullet joins two bodies into one island whenever their broad-phase bounds overlap, so one body
// still rolling keeps every resting neighbour within its bounds awake, and a cluster of knocked
// props never falls asleep. The physics platform joins only bodies that touch: a pair joins the
// bodies' islands once it has contact points. Joints still tie their bodies together (the world
// adds those itself).

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

class NxIslandManager : public btSimulationIslandManager {
public:
    // Gives each moving body its own island, then joins the islands of each pair with contact
    // points between two bodies that merge islands.
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};
