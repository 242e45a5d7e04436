#pragma once
// cPHActor: one physics object, an instance of a physics collection. It owns its bodies, soft
// bodies, cloths, joints and force fields by shared reference, in creation order; each points back at it. A template (made
// by a physics resource) has no scene; its copies (cPHScene::CloneObject) belong to one scene.
// The object follows or drives a node tree: BindToNodes pairs every body with a node by name.
//
// While the object's scene is between its simulate and fetch steps nothing touches the
// platform: collision-group changes wait on the scene until the fetch, kinematic moves are
// skipped. Main thread only.

#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/physics/ph_parts.h"

#include <cstdint>

class c3DNode;
class cPHScene;

class cPHActor : public cNamedObject {
    BRISOLT_CLASS(cPHActor, cNamedObject);

public:
    cPHActor() = default;
    // Hands every part's platform object to its scene as SetScene(null) does, empties the part
    // lists and releases the root node.
    ~cPHActor() override;

    // Stores the group and gives every body that group (cPHBody::SetGroup).
    void SetGroup(int32_t group);
    int32_t Group() const { return m_group; }
    // The entity-level group: queued on the scene while it simulates, else set at once on
    // every body's actor and shapes as the body's applied group.
    void SetCollisionGroup(int32_t group);

    // Makes `root` the root node and binds every body to the first node, in pre-order, named as
    // the body up to its first "_px" (the root when none is). Unless static, each body's mass is
    // recomputed from its shapes (total 10) and its kinematic flag set as given. Then every
    // joint's global anchor, and its global axis, become its first actor's centre of mass.
    void BindToNodes(c3DNode* root, bool kinematic, bool isStatic);
    // Depth first, a node before its children: the first node whose lower-cased name equals
    // `name`; null when none is.
    static c3DNode* FindNodeByName(c3DNode* node, const cString& name);

    // Moves the object and all its parts to another scene (or none): actors leave through the
    // old scene's release list, the other parts are released from it at once.
    void SetScene(cPHScene* scene);
    // Releases every body's actor and every joint at once from the platform scene that holds it
    // and clears each body's actor and physics object (the unload of a template).
    void ReleaseBodies();

    // Appends a part made for this object (one reference held); its physics object becomes
    // this one.
    void AddBody(cPHBody* body);
    void AddSoftBody(cPHSoftBody* softBody);
    void AddCloth(cPHCloth* cloth);
    void AddJoint(cPHJoint* joint);
    void AddField(cPHField* field);
    const cSPtrArray<cPHBody>& Bodies() const { return m_bodies; }
    const cSPtrArray<cPHSoftBody>& SoftBodies() const { return m_softBodies; }
    const cSPtrArray<cPHCloth>& Cloths() const { return m_cloths; }
    const cSPtrArray<cPHJoint>& Joints() const { return m_joints; }
    const cSPtrArray<cPHField>& Fields() const { return m_fields; }

    bool HasDynamicBody() const { return m_hasDynamicBody; }
    void SetHasDynamicBody() { m_hasDynamicBody = true; }
    c3DNode* RootNode() const { return m_rootNode; }
    cPHScene* Scene() const { return m_scene; }
    cWPtr& Owner() { return m_owner; }

private:
    void SetRootNode(c3DNode* root);
    bool SceneSimulating() const;

    bool m_hasDynamicBody = false;
    int32_t m_group = 0;
    cSPtrArray<cPHBody> m_bodies;
    cSPtrArray<cPHSoftBody> m_softBodies;
    cSPtrArray<cPHCloth> m_cloths;
    cSPtrArray<cPHJoint> m_joints;
    cSPtrArray<cPHField> m_fields;
    c3DNode* m_rootNode = nullptr;   // one reference held
    cPHScene* m_scene = nullptr;
    cWPtr m_owner;
};

// Moves every kinematic body with a node and an actor to its node's world matrix: at once with
// `teleport`, else as a kinematic move the next step carries out. Nothing while the object's
// scene simulates.
void SyncPhysicsBodiesToNodes(cPHActor& object, bool teleport);
