#pragma once
// Physics platform stand-in: contact reports. After each step the scene gathers, per actor
// pair whose actor groups have notification flags, the touching contact points (separation
// within the skin width) of every shape pair. `fetchResults` hands them to the user contact
// report, ordered by the creation order of the two actors; actor 0 is the older one.
//
// Events: NX_NOTIFY_ON_START_TOUCH on the first touching step of a pair, NX_NOTIFY_ON_TOUCH on
// every touching step (the first too); with NX_NOTIFY_FORCES the pair carries its summed
// normal force (normal impulses over the step length, pushing actor 0 away from actor 1).

#include "host/physx/nx_foundation.h"

#include <vector>

class NxActor;
class NxShape;

enum NxContactPairFlag : NxU32 {
    NX_NOTIFY_ON_START_TOUCH = 1u << 1,
    NX_NOTIFY_ON_TOUCH = 1u << 3,
    NX_NOTIFY_FORCES = 1u << 7,
};

struct NxContactPoint {
    NxVec3 position;
    float separation;
    float normalForce;
};

// Contacts of one shape pair with one normal (pointing from shape 1 to shape 0).
struct NxContactPatch {
    NxVec3 normal;
    std::vector<NxContactPoint> points;
};

struct NxContactShapePair {
    NxShape* shapes[2];
    std::vector<NxContactPatch> patches;
};

struct NxContactStreamData {
    std::vector<NxContactShapePair> pairs;
};
using NxConstContactStream = const NxContactStreamData*;

struct NxContactPair {
    NxActor* actors[2] = {nullptr, nullptr};
    NxConstContactStream stream = nullptr;
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
    bool isDeletedActor[2] = {false, false};   // released during this delivery: actors[i] is null
};

class NxUserContactReport {
public:
    virtual ~NxUserContactReport() = default;
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
};

// Walks a contact stream: pairs, their patches, the patches' points.
class NxContactStreamIterator {
public:
    explicit NxContactStreamIterator(NxConstContactStream stream) : m_stream(stream) {}

    bool goNextPair();
    NxShape* getShape(NxU32 index) const { return pair().shapes[index]; }
    NxU32 getNumPatches() const { return NxU32(pair().patches.size()); }
    bool goNextPatch();
    const NxVec3& getPatchNormal() const { return patch().normal; }
    NxU32 getNumPoints() const { return NxU32(patch().points.size()); }
    bool goNextPoint();
    const NxVec3& getPoint() const { return point().position; }
    float getSeparation() const { return point().separation; }
    float getPointNormalForce() const { return point().normalForce; }

private:
    const NxContactShapePair& pair() const { return m_stream->pairs[m_pair]; }
    const NxContactPatch& patch() const { return pair().patches[m_patch]; }
    const NxContactPoint& point() const { return patch().points[m_point]; }

    NxConstContactStream m_stream;
    size_t m_pair = size_t(-1);
    size_t m_patch = size_t(-1);
    size_t m_point = size_t(-1);
};
