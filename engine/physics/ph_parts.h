#pragma once
// The parts of a physics object (cPHActor): each holds exactly one platform object, whose user
// data points back at the part, and points at its physics object and scene without a reference.
// A part never frees its platform object itself: it hands it to its scene (cPHScene).
//
//   cPHBody      one actor. Static bodies stay where they are, kinematic bodies follow their
//                node, dynamic bodies (neither flag) move their node after every fetch.
//   cPHField     one force field.
//   cPHJoint     one joint.
//   cPHSoftBody, cPHCloth
//                one soft body or cloth (kept by the platform, not simulated). Physics files
//                never make them (their loader refuses them); copies copy those a template
//                holds.
//   cPHArea      a body used as a trigger area; destroying it clears the body's area link and
//                releases the body.
//   cPHCollideParams
//                nothing (registered only).
//
// Groups: a negative group on a part stands for its physics object's group. Main thread only.

#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class NxActor;
class NxForceField;
class NxJoint;
class NxCloth;
class NxSoftBody;
class c3DNode;
class cPHActor;
class cPHScene;

class cPHBody : public cNamedObject {
    BRISOLT_CLASS(cPHBody, cNamedObject);

public:
    // Points the actor's user data at the new body and takes the actor's name, lower-cased.
    explicit cPHBody(NxActor* actor);

    // Out of the old scene (a kinematic body leaves its kinematic list; the actor's user data
    // is cleared and the actor waits on the old scene's release list), into the new one (a
    // kinematic body with an actor joins its kinematic list).
    void SetScene(cPHScene* scene);
    // Nothing for an unchanged value; otherwise stores it and sets the resolved group (a
    // negative one is the physics object's, 0 without one) on the actor and its shapes, last
    // shape first.
    void SetGroup(int32_t group);
    // Raises or clears the actor's kinematic body flag and joins or leaves the scene's
    // kinematic list; nothing when the flag is unchanged.
    void SetKinematic(bool kinematic);
    // Sets a group on the actor and its shapes, last shape first, as the applied group.
    void ApplyCollisionGroup(int32_t group);

    NxActor* Actor() const { return m_actor; }
    // Forgets the actor (released elsewhere) and the physics object.
    void DropActor();
    int32_t Group() const { return m_group; }
    int32_t AppliedGroup() const { return m_appliedGroup; }
    bool IsStatic() const { return m_static; }
    void SetStatic(bool isStatic) { m_static = isStatic; }
    bool IsKinematic() const { return m_kinematic; }
    cPHActor* PhysicsObject() const { return m_object; }
    void SetPhysicsObject(cPHActor* object) { m_object = object; }
    cPHScene* Scene() const { return m_scene; }
    c3DNode* Node() const;
    void SetNode(c3DNode* node);
    cWPtr& AreaLink() { return m_areaLink; }

private:
    void SetGroupOnActor(int32_t group);

    int32_t m_group = -1;
    bool m_static = false;
    bool m_kinematic = false;
    NxActor* m_actor = nullptr;
    int32_t m_appliedGroup = 0;
    cPHActor* m_object = nullptr;
    cPHScene* m_scene = nullptr;
    cWPtr m_node;
    cWPtr m_areaLink;
};

class cPHField : public cNamedObject {
    BRISOLT_CLASS(cPHField, cNamedObject);

public:
    // Points the field's user data at the new part.
    explicit cPHField(NxForceField* field);

    // Releases the field from the old scene's platform scene at once, then takes the new scene.
    void SetScene(cPHScene* scene);

    NxForceField* Field() const { return m_field; }
    int32_t Group() const { return m_group; }
    cPHActor* PhysicsObject() const { return m_object; }
    void SetPhysicsObject(cPHActor* object) { m_object = object; }
    cPHScene* Scene() const { return m_scene; }

private:
    NxForceField* m_field;
    int32_t m_group = -1;
    cPHActor* m_object = nullptr;
    cPHScene* m_scene = nullptr;
};

class cPHJoint : public cNamedObject {
    BRISOLT_CLASS(cPHJoint, cNamedObject);

public:
    // Points the joint's user data at the new part and takes the joint's name, lower-cased.
    explicit cPHJoint(NxJoint* joint);

    // Releases the joint from the old scene's platform scene at once, then takes the new scene.
    void SetScene(cPHScene* scene);

    NxJoint* Joint() const { return m_joint; }
    // Forgets the joint (released elsewhere) and the physics object.
    void DropJoint();
    cPHActor* PhysicsObject() const { return m_object; }
    void SetPhysicsObject(cPHActor* object) { m_object = object; }
    cPHScene* Scene() const { return m_scene; }

private:
    NxJoint* m_joint;
    cPHActor* m_object = nullptr;
    cPHScene* m_scene = nullptr;
};

class cPHSoftBody : public cNamedObject {
    BRISOLT_CLASS(cPHSoftBody, cNamedObject);

public:
    // Points the soft body's user data at the new part and takes its name, lower-cased.
    explicit cPHSoftBody(NxSoftBody* softBody);

    // Releases the soft body from the old scene's platform scene at once, then takes the new one.
    void SetScene(cPHScene* scene);
    // Stores the group and sets it on the soft body.
    void SetGroup(int32_t group);

    NxSoftBody* SoftBody() const { return m_softBody; }
    int32_t Group() const { return m_group; }
    cPHActor* PhysicsObject() const { return m_object; }
    void SetPhysicsObject(cPHActor* object) { m_object = object; }
    cPHScene* Scene() const { return m_scene; }

private:
    NxSoftBody* m_softBody;
    int32_t m_group = -1;
    cPHActor* m_object = nullptr;
    cPHScene* m_scene = nullptr;
};

class cPHCloth : public cNamedObject {
    BRISOLT_CLASS(cPHCloth, cNamedObject);

public:
    // Points the cloth's user data at the new part and takes its name, lower-cased.
    explicit cPHCloth(NxCloth* cloth);

    // Releases the cloth from the old scene's platform scene at once, then takes the new one.
    void SetScene(cPHScene* scene);
    // Stores the group and sets it on the cloth.
    void SetGroup(int32_t group);

    NxCloth* Cloth() const { return m_cloth; }
    int32_t Group() const { return m_group; }
    cPHActor* PhysicsObject() const { return m_object; }
    void SetPhysicsObject(cPHActor* object) { m_object = object; }
    cPHScene* Scene() const { return m_scene; }

private:
    NxCloth* m_cloth;
    int32_t m_group = -1;
    cPHActor* m_object = nullptr;
    cPHScene* m_scene = nullptr;
};

class cPHArea : public cNamedObject {
    BRISOLT_CLASS(cPHArea, cNamedObject);

public:
    cPHArea() = default;
    // Clears the body's area link and releases the body.
    ~cPHArea() override;

    // Holds the body (one reference) and points its area link at this area.
    void SetBody(cPHBody* body);
    cPHBody* Body() const { return m_body; }

private:
    cPHBody* m_body = nullptr;
};

class cPHCollideParams : public cObject {
    BRISOLT_CLASS(cPHCollideParams, cObject);
};
