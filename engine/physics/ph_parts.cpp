/*
 * Builds the parts that wrap single platform objects. Constructors point the platform object's
 * user data back at the part and, except for the force field, take its lower-cased name. SetScene
 * moves a part between scenes: a body hands its actor to the old scene's release list and forgets
 * it, while fields, joints, soft bodies and cloths are released from the old platform scene at
 * once. Body groups, kinematic state and area links are kept on the part and mirrored on the actor
 * and its shapes.
 */
#include "engine/physics/ph_parts.h"

#include "engine/physics/ph_actor.h"
#include "engine/physics/ph_scene.h"
#include "engine/scene/node/three_d_node.h"
#include "host/physx/nx_physics.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHBody);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHField);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHSoftBody);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHCloth);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHJoint);
BRISOLT_REGISTER_CLASS(cPHArea);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHCollideParams);

namespace {

// A part takes its platform object's name, lower-cased, when it has one.
void TakeLowerCasedName(cNamedObject& part, const char* platformName)
{
    cString name(platformName);
    // An empty platform name leaves the part's current name untouched.
    if (name.Length() > 0) {
        name.ToLower();
        part.SetName(name);
    }
}

// A part of a kept platform object: user data and name.
template <class Platform>
void Adopt(cNamedObject& part, Platform* object)
{
    if (object != nullptr) {
        object->userData = &part;
        TakeLowerCasedName(part, object->getName());
    }
}

}  // namespace

cPHBody::cPHBody(NxActor* actor) : m_actor(actor)
{
    if (actor == nullptr) {
        return;
    }
    actor->userData = this;
    TakeLowerCasedName(*this, actor->getName());
}

void cPHBody::SetScene(cPHScene* scene)
{
    // The body leaves the kinematic list before its actor goes. With the actor forgotten, a body
    // moved on to another scene carries no actor, so only a body given its first scene joins the
    // new kinematic list below.
    if (m_scene != nullptr && m_actor != nullptr) {
        if (m_kinematic) {
            m_scene->RemoveKinematic(this);
        }
        m_scene->ReleaseActorLater(m_actor);
        m_actor = nullptr;
    }
    m_scene = scene;
    if (m_scene != nullptr && m_actor != nullptr && m_kinematic) {
        m_scene->AddKinematic(this);
    }
}

void cPHBody::SetGroup(int32_t group)
{
    // This compares the stored value, not the resolved one, so a second SetGroup(-1) does nothing
    // even if the object's group changed since.
    if (group == m_group) {
        return;
    }
    m_group = group;
    if (group < 0) {
        // For example, an object group of 2 gives 2, and a body with no object gives its actor
        // group 0.
        group = m_object != nullptr ? m_object->Group() : 0;
    }
    SetGroupOnActor(group);
}

void cPHBody::SetKinematic(bool kinematic)
{
    if (kinematic == m_kinematic) {
        return;
    }
    m_kinematic = kinematic;
    // The flag is stored even without an actor, but no list is joined then.
    if (m_actor == nullptr) {
        return;
    }
    if (kinematic) {
        m_actor->raiseBodyFlag(NX_BF_KINEMATIC);
        if (m_scene != nullptr) {
            m_scene->AddKinematic(this);
        }
    } else {
        m_actor->clearBodyFlag(NX_BF_KINEMATIC);
        if (m_scene != nullptr) {
            m_scene->RemoveKinematic(this);
        }
    }
}

void cPHBody::ApplyCollisionGroup(int32_t group)
{
    // The applied group is kept apart from m_group, so SetGroup's change test is not affected by
    // it.
    m_appliedGroup = group;
    SetGroupOnActor(group);
}

void cPHBody::SetGroupOnActor(int32_t group)
{
    if (m_actor == nullptr) {
        return;
    }
    m_actor->setGroup(static_cast<NxActorGroup>(group));
    NxShape* const* shapes = m_actor->getShapes();
    // Counting down with i-- > 0 visits shapes from last to first and does nothing when there are
    // no shapes.
    for (NxU32 i = m_actor->getNbShapes(); i-- > 0;) {
        shapes[i]->setGroup(static_cast<NxCollisionGroup>(group));
    }
}

void cPHBody::DropActor()
{
    m_actor = nullptr;
    m_object = nullptr;
}

c3DNode* cPHBody::Node() const
{
    return static_cast<c3DNode*>(m_node.Get());
}

void cPHBody::SetNode(c3DNode* node)
{
    m_node = node;
}

cPHField::cPHField(NxForceField* field) : m_field(field)
{
    if (field != nullptr) {
        field->userData = this;
    }
}

void cPHField::SetScene(cPHScene* scene)
{
    // With no platform scene or no field there is nothing to release, but the new scene is still
    // taken.
    if (m_scene != nullptr && m_scene->PhysXScene() != nullptr && m_field != nullptr) {
        m_scene->PhysXScene()->releaseForceField(*m_field);
        m_field = nullptr;
    }
    m_scene = scene;
}

cPHJoint::cPHJoint(NxJoint* joint) : m_joint(joint)
{
    Adopt(*this, joint);
}

void cPHJoint::SetScene(cPHScene* scene)
{
    if (m_scene != nullptr && m_scene->PhysXScene() != nullptr && m_joint != nullptr) {
        m_scene->PhysXScene()->releaseJoint(*m_joint);
        m_joint = nullptr;
    }
    m_scene = scene;
}

void cPHJoint::DropJoint()
{
    m_joint = nullptr;
    m_object = nullptr;
}

cPHSoftBody::cPHSoftBody(NxSoftBody* softBody) : m_softBody(softBody)
{
    Adopt(*this, softBody);
}

void cPHSoftBody::SetScene(cPHScene* scene)
{
    if (m_scene != nullptr && m_scene->PhysXScene() != nullptr && m_softBody != nullptr) {
        m_scene->PhysXScene()->releaseSoftBody(*m_softBody);
        m_softBody = nullptr;
    }
    m_scene = scene;
}

void cPHSoftBody::SetGroup(int32_t group)
{
    m_group = group;
    if (m_softBody != nullptr) {
        m_softBody->setGroup(static_cast<NxCollisionGroup>(group));
    }
}

cPHCloth::cPHCloth(NxCloth* cloth) : m_cloth(cloth)
{
    Adopt(*this, cloth);
}

void cPHCloth::SetScene(cPHScene* scene)
{
    if (m_scene != nullptr && m_scene->PhysXScene() != nullptr && m_cloth != nullptr) {
        m_scene->PhysXScene()->releaseCloth(*m_cloth);
        m_cloth = nullptr;
    }
    m_scene = scene;
}

void cPHCloth::SetGroup(int32_t group)
{
    m_group = group;
    if (m_cloth != nullptr) {
        m_cloth->setGroup(static_cast<NxCollisionGroup>(group));
    }
}

cPHArea::~cPHArea()
{
    SetBody(nullptr);
}

void cPHArea::SetBody(cPHBody* body)
{
    // The new body is referenced before the old one is released. Passing null only unlinks and
    // releases the current body, as the destructor does.
    if (body != nullptr) {
        body->AddRef();
        body->AreaLink() = this;
    }
    if (m_body != nullptr) {
        m_body->AreaLink() = nullptr;
        m_body->Release();
    }
    m_body = body;
}
