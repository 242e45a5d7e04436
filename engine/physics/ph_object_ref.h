#pragma once
// cPHObjectRef: an entity's counted reference to its physics object. Create makes the object
// as a copy of a physics resource's template in a physics scene (the world's); Reset, and the
// destructor, clear the object's owner link, take it out of its scene and drop the reference.
// Main thread only.

#include "engine/physics/ph_actor.h"

class c3DNode;
class cObject;
class cPHScene;
class cResource;

class cPHObjectRef {
public:
    cPHObjectRef() = default;
    ~cPHObjectRef() { Reset(); }
    cPHObjectRef(const cPHObjectRef&) = delete;
    cPHObjectRef& operator=(const cPHObjectRef&) = delete;

    // A copy of the template of `physics` (a physics resource) in `scene`, placed at the node's
    // world matrix, with `owner` as its owner. False, holding nothing, without a loaded
    // resource, a node or a scene.
    bool Create(cResource* physics, c3DNode* node, cObject* owner, cPHScene* scene);
    void Reset();

    cPHActor* Get() const { return m_object; }
    cPHActor* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    cPHActor* m_object = nullptr;   // one reference held
};
