#pragma once
// cPHScene: an engine physics scene around one platform scene. It copies template physics
// objects into its platform scene, runs one step between Simulate and FetchResults and writes the
// poses of the dynamic bodies that the step moved into their nodes. Batched ray casts run with
// the step (see cPHSceneQueries).
//
// While a step runs (Simulate to FetchResults or StopRunning) nothing may change platform
// objects: collision groups wait in the deferred list and are applied after the fetch, in order;
// actors taken out of the scene wait in the release list until the next Simulate.
// Lists: objects and kinematic bodies lose an entry by moving the last entry into its place.
// The platform scene must report active transforms (NX_SF_ENABLE_ACTIVETRANSFORMS). Main
// thread only.

#include "engine/core/containers/array.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/physics/ph_scene_queries.h"
#include "host/physx/nx_foundation.h"

#include <cstdint>
#include <memory>

class NxActor;
class NxJoint;
class NxScene;
class NxShape;
struct NxShapeDesc;
class cPHActor;
class cPHBody;

// Releases the element at `index` and moves the last element into its place.
void RemoveSharedBySwap(cSPtrArrayBase& list, int32_t index);
// The shape's descriptor, for a copy of the shape in another scene; null for a kind that cannot
// be copied.
std::unique_ptr<NxShapeDesc> SaveShapeDesc(NxShape& shape);

class cPHScene : public cNamedObject {
    BRISOLT_CLASS(cPHScene, cNamedObject);

public:
    // Runs the steps on `scene`, a platform scene of the physics server's SDK.
    explicit cPHScene(NxScene* scene);
    ~cPHScene() override;

    // A copy of the template in `scene`, its static actors placed at `pose` when one is given
    // (dynamic ones keep the template's pose); null without a template or scene. Actors whose
    // shapes cannot be copied are left out. Soft bodies and cloths are made again from their
    // descriptors. A joint joins the copies of its actors, found by the
    // place of each actor's body among the template's bodies (null past the copy's bodies).
    static cPHActor* CloneObject(cPHScene* scene, cPHActor* source, const mat4x3* pose);
    // Takes the object out of the scene (its actors to the release list) and drops the
    // scene's reference; an object not listed only leaves the scene.
    void RemoveObject(cPHActor* object);

    // Releases the actors of the release list, starts the waiting batch of ray casts, then a
    // step of `elapsed` seconds.
    void Simulate(float elapsed);
    // Finishes the running batch of casts, waits for the step, moves the nodes of moved dynamic
    // bodies, then applies the deferred collision groups of the objects that still exist.
    void FetchResults();
    // Ends a running step as FetchResults does and empties the release list and both sets of
    // casts; the deferred groups stay. Nothing when no step runs.
    void StopRunning();
    // Takes every object out, then releases the platform scene through its SDK; idle for good.
    void Shutdown();

    // Clears the actor's user data and releases it before the next step.
    void ReleaseActorLater(NxActor* actor);
    void AddKinematic(cPHBody* body);
    void RemoveKinematic(cPHBody* body);
    void DeferCollisionGroup(cPHActor* object, int32_t group);

    cPHSceneQueries& Queries() { return m_queries; }
    bool IsSimulating() const { return m_simulating; }
    NxScene* PhysXScene() const { return m_scene; }
    const cSPtrArray<cPHActor>& Objects() const { return m_objects; }
    const cArray<cPHBody*>& KinematicBodies() const { return m_kinematicBodies; }
    int32_t PendingReleases() const { return m_releaseList.Count(); }

private:
    NxActor* CloneActor(NxActor& actor, const mat4x3* pose);
    // The joint's kind and descriptor between two other actors (null for none), in this scene.
    NxJoint* CloneJoint(const NxJoint& joint, NxActor* actor0, NxActor* actor1);
    NxU16 RemapMaterial(NxU16 index, NxScene& source);
    void ReleasePendingActors();
    void ApplyActiveTransforms();
    void ApplyDeferredGroups();

    cArray<NxActor*> m_releaseList;
    cWPtrArray m_deferredObjects;
    cArray<int32_t> m_deferredGroups;   // parallel to m_deferredObjects
    NxScene* m_scene;
    cPHSceneQueries m_queries;
    bool m_simulating = false;
    cSPtrArray<cPHActor> m_objects;
    cArray<cPHBody*> m_kinematicBodies;
};
