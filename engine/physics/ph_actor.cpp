/*
 * Implements cPHActor's lifetime, grouping, scene moves and binding to a node tree. Each Add
 * method sets the part's physics object to this actor and appends it; SetScene and ReleaseBodies
 * walk those lists, and the destructor runs SetScene(nullptr) before emptying them. The root node
 * is reference counted through SetRootNode. Collision-group changes and kinematic syncs first
 * check whether the scene is simulating.
 */
#include "engine/physics/ph_actor.h"

#include "engine/physics/ph_pose.h"
#include "engine/physics/ph_scene.h"
#include "engine/scene/node/three_d_node.h"
#include "host/physx/nx_physics.h"

BRISOLT_REGISTER_CLASS(cPHActor);

namespace {

// Mass given to every body that BindToNodes binds as kinematic or dynamic.
constexpr float kBoundBodyMass = 10.0f;

// The node a body binds to is named as the body up to its first "_px".
cString NodeNameOf(const cString& bodyName)
{
    // Example: "arm_px01" cuts at 3 to "arm". A name starting with "_px" gives an empty name, and
    // with no "_px" the whole name is kept.
    const int32_t cut = bodyName.Find("_px");
    if (cut < 0) {
        return bodyName;
    }
    cString name;
    name.AssignChars(bodyName.Text(), cut);
    return name;
}

// Only the node's name is lowered, so a search name with capitals never matches.
bool LowerCasedNameIs(const c3DNode& node, const cString& name)
{
    cString lowered = node.GetName();
    lowered.ToLower();
    return lowered == name;
}

}  // namespace

cPHActor::~cPHActor()
{
    // The parts leave the scene while still listed; only the bodies then have their physics object
    // cleared before the lists are emptied.
    SetScene(nullptr);
    for (int32_t i = 0; i < m_bodies.Count(); ++i) {
        m_bodies[i]->SetPhysicsObject(nullptr);
    }
    m_bodies.Clear();
    m_softBodies.Clear();
    m_cloths.Clear();
    m_joints.Clear();
    m_fields.Clear();
    SetRootNode(nullptr);
}

void cPHActor::SetGroup(int32_t group)
{
    m_group = group;
    for (int32_t i = 0; i < m_bodies.Count(); ++i) {
        m_bodies[i]->SetGroup(group);
    }
}

void cPHActor::SetCollisionGroup(int32_t group)
{
    // Checked before touching any body, so nothing reaches the platform mid-step; m_group is left
    // as it is.
    if (SceneSimulating()) {
        m_scene->DeferCollisionGroup(this, group);
        return;
    }
    for (int32_t i = 0; i < m_bodies.Count(); ++i) {
        m_bodies[i]->ApplyCollisionGroup(group);
    }
}

void cPHActor::BindToNodes(c3DNode* root, bool kinematic, bool isStatic)
{
    SetRootNode(root);
    for (int32_t i = 0; i < m_bodies.Count(); ++i) {
        cPHBody* body = m_bodies[i];
        // Static bodies, and bodies without an actor, keep their mass.
        if (!isStatic && body->Actor() != nullptr) {
            body->Actor()->updateMassFromShapes(0.0f, kBoundBodyMass);
        }
        c3DNode* node = FindNodeByName(root, NodeNameOf(body->GetName()));
        // With no matching node, the body follows the root itself.
        body->SetNode(node != nullptr ? node : root);
        body->SetStatic(isStatic);
        // A static body keeps whatever kinematic flag it had.
        if (!isStatic) {
            body->SetKinematic(kinematic);
        }
    }
    for (int32_t i = 0; i < m_joints.Count(); ++i) {
        NxJoint* joint = m_joints[i]->Joint();
        NxActor* first = nullptr;
        // A joint without a platform joint or a first actor is left as it is.
        if (joint != nullptr) {
            joint->getActors(&first, nullptr);
        }
        if (first != nullptr) {
            const NxVec3 centre = first->getCMassGlobalPosition();
            joint->setGlobalAnchor(centre);
            joint->setGlobalAxis(centre);
        }
    }
}

c3DNode* cPHActor::FindNodeByName(c3DNode* node, const cString& name)
{
    // A null node ends the search with null; the node itself is tried before any child, so the
    // first match in pre-order wins.
    if (node == nullptr || LowerCasedNameIs(*node, name)) {
        return node;
    }
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
        if (c3DNode* found = FindNodeByName(node->ChildAt(i), name)) {
            return found;
        }
    }
    return nullptr;
}

void cPHActor::SetScene(cPHScene* scene)
{
    m_scene = scene;
    for (int32_t i = 0; i < m_bodies.Count(); ++i) {
        m_bodies[i]->SetScene(scene);
    }
    for (int32_t i = 0; i < m_softBodies.Count(); ++i) {
        m_softBodies[i]->SetScene(scene);
    }
    for (int32_t i = 0; i < m_cloths.Count(); ++i) {
        m_cloths[i]->SetScene(scene);
    }
    for (int32_t i = 0; i < m_joints.Count(); ++i) {
        m_joints[i]->SetScene(scene);
    }
    for (int32_t i = 0; i < m_fields.Count(); ++i) {
        m_fields[i]->SetScene(scene);
    }
}

void cPHActor::ReleaseBodies()
{
    for (int32_t i = 0; i < m_bodies.Count(); ++i) {
        cPHBody* body = m_bodies[i];
        // A body with no actor is still told to drop its actor, and likewise a joint with no
        // platform joint.
        if (NxActor* actor = body->Actor()) {
            actor->userData = nullptr;
            actor->getScene().releaseActor(*actor);
        }
        body->DropActor();
    }
    for (int32_t i = 0; i < m_joints.Count(); ++i) {
        if (NxJoint* joint = m_joints[i]->Joint()) {
            joint->userData = nullptr;
            joint->getScene().releaseJoint(*joint);
        }
        m_joints[i]->DropJoint();
    }
}

void cPHActor::AddBody(cPHBody* body)
{
    body->SetPhysicsObject(this);
    m_bodies.PushBack(body);
}

void cPHActor::AddSoftBody(cPHSoftBody* softBody)
{
    softBody->SetPhysicsObject(this);
    m_softBodies.PushBack(softBody);
}

void cPHActor::AddCloth(cPHCloth* cloth)
{
    cloth->SetPhysicsObject(this);
    m_cloths.PushBack(cloth);
}

void cPHActor::AddJoint(cPHJoint* joint)
{
    joint->SetPhysicsObject(this);
    m_joints.PushBack(joint);
}

void cPHActor::AddField(cPHField* field)
{
    field->SetPhysicsObject(this);
    m_fields.PushBack(field);
}

void cPHActor::SetRootNode(c3DNode* root)
{
    // The new root gets its reference before the old one is released, so setting the same node
    // again does not release it to zero.
    if (root != nullptr) {
        root->AddRef();
    }
    if (m_rootNode != nullptr) {
        m_rootNode->Release();
    }
    m_rootNode = root;
}

bool cPHActor::SceneSimulating() const
{
    return m_scene != nullptr && m_scene->IsSimulating();
}

void SyncPhysicsBodiesToNodes(cPHActor& object, bool teleport)
{
    // The same check as SceneSimulating, made through the public accessor.
    if (object.Scene() != nullptr && object.Scene()->IsSimulating()) {
        return;
    }
    for (int32_t i = 0; i < object.Bodies().Count(); ++i) {
        cPHBody* body = object.Bodies()[i];
        c3DNode* node = body->Node();
        if (!body->IsKinematic() || node == nullptr || body->Actor() == nullptr) {
            continue;
        }
        const NxMat34 pose = ToPhysXPose(node->GetWorldMatrix());
        if (teleport) {
            body->Actor()->setGlobalPose(pose);
        } else {
            body->Actor()->moveGlobalPose(pose);
        }
    }
}
