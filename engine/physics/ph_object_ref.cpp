/*
 * Holds one counted reference to a scene copy of a physics resource's template and gives it back
 * on Reset.
 */
#include "engine/physics/ph_object_ref.h"

#include "engine/physics/ph_resource.h"
#include "engine/physics/ph_scene.h"
#include "engine/scene/node/three_d_node.h"

bool cPHObjectRef::Create(cResource* physics, c3DNode* node, cObject* owner, cPHScene* scene)
{
    // Reset comes first, so a failed Create leaves nothing held.
    Reset();
    if (physics == nullptr || !physics->IsA(cPHResource::Class()) || node == nullptr || scene == nullptr) {
        return false;
    }
    cPHActor* source = static_cast<cPHResource*>(physics)->Template();
    m_object = cPHScene::CloneObject(scene, source, &node->GetWorldMatrix());
    if (m_object == nullptr) {
        return false;
    }
    m_object->AddRef();
    m_object->Owner() = owner;
    return true;
}

void cPHObjectRef::Reset()
{
    if (m_object == nullptr) {
        return;
    }
    // The owner link is cleared before removal, and the reference is dropped last.
    m_object->Owner() = nullptr;
    if (cPHScene* scene = m_object->Scene()) {
        scene->RemoveObject(m_object);
    }
    m_object->Release();
    m_object = nullptr;
}
