#include "engine/effects/effect_server.h"

#include "engine/core/resources/resource.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/scene/node/three_d_node.h"

BRISOLT_REGISTER_CLASS(cEffectTemplate);
BRISOLT_REGISTER_CLASS(cEffectServer);

cEffectServer::cEffectServer()
{
    s_instance = this;
}

cEffectServer::~cEffectServer()
{
    Reset();
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

const cEffectTemplate* cEffectServer::FindTemplate(const cString& name)
{
    cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr) {
        return nullptr;
    }
    cResource* resource = resources->FindResourceByPath(name);
    cObject* content = resource != nullptr ? resource->GetContent() : nullptr;
    return content != nullptr && content->IsA(cEffectTemplate::Class()) ? static_cast<cEffectTemplate*>(content) : nullptr;
}

cEffect* cEffectServer::Play(const cEffectTemplate* effectTemplate, const mat4x3& matrix, const cString& name)
{
    return Start(effectTemplate, matrix, nullptr, name);
}

cEffect* cEffectServer::PlayAtNode(const cEffectTemplate* effectTemplate, c3DNode* node, const cString& name)
{
    return node != nullptr ? Start(effectTemplate, kMat4x3Identity, node, name) : nullptr;
}

cEffect* cEffectServer::Start(const cEffectTemplate* effectTemplate, const mat4x3& matrix, c3DNode* node,
                              const cString& name)
{
    if (effectTemplate == nullptr) {
        return nullptr;
    }
    auto* effect = new cEffect{effectTemplate, name, matrix, cWPtr(node)};
    if (!m_effects.PushBack(effect)) {
        delete effect;
        return nullptr;
    }
    return effect;
}

void cEffectServer::StopByName(const cString& name)
{
    for (cEffect* effect : m_effects) {
        if (effect->name == name) {
            effect->stop = true;
        }
    }
}

void cEffectServer::Reset()
{
    for (cEffect* effect : m_effects) {
        delete effect;
    }
    m_effects.Clear();
}
