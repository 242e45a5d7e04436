/*
 * Declares the effect gadget's two reflected properties and drives one cEffect through the effect
 * server. PlayShow starts it, StopHide stops it, and Break and the destructor kill it. m_effect is
 * a weak pointer, so Effect() reads null once the effect has gone.
 */
#include "engine/world/gadgets/vg_effect.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/effects/effect.h"
#include "engine/effects/effect_resource.h"
#include "engine/effects/effect_server.h"
#include "engine/world/entity/entity.h"

BRISOLT_REGISTER_CLASS(cVGEffectBase);
BRISOLT_REGISTER_CLASS(cVGEffect);

void cVGEffectBase::DeclareProperties(cClassRecord& record)
{
    using C = cVGEffectBase;
    cPropertyDeclaration declare(record.Properties());
    // The editor offers only .fxb files here and restricts the referenced object to the
    // cEffectResource class.
    declare.Add<cPropertyGPtr>("EffectResource", &C::EffectResource)
        .FileFilter("Effect Base Files (*.fxb)|*.fxb")
        .Attribute<cAttributeClass>("cEffectResource", kPropAttrReferencedClass);
    declare.Add<cPropertyBool>("LocalPlayerOnly", &C::LocalPlayerOnly).Help("Play effect only on local player");
}

cVGEffect::~cVGEffect() { Break(); }

cEffect* cVGEffect::Effect() const { return static_cast<cEffect*>(m_effect.Get()); }

void cVGEffect::PlayShow()
{
    const cEffect* running = Effect();
    // An effect that is running and neither stopping nor killed blocks a restart. One that is
    // stopping can be replaced, and m_effect then points at the new effect.
    if (running != nullptr && !running->Stopping && !running->Killed)
        return;
    const auto& base = static_cast<const cVGEffectBase&>(Template());
    // The dynamic_cast makes a reference of any other type behave like an unset one, so nothing
    // plays.
    const auto* resource = dynamic_cast<const cEffectResource*>(base.EffectResource.object);
    cEffectBase* effectTemplate = resource != nullptr ? resource->Template() : nullptr;
    cEffectServer* server = cEffectServer::Instance();
    if (effectTemplate == nullptr || server == nullptr)
        return;
    // The node is used first and the entity's world matrix only without one. With neither a node
    // nor an entity, nothing plays and m_effect keeps its old value.
    if (c3DNode* node = Node()) {
        m_effect = server->PlayOnNode(effectTemplate, node, cString());
    } else if (const cEntity* entity = Entity()) {
        m_effect = server->Play(effectTemplate, entity->GetWorldMatrix(), nullptr, cString());
    }
}

void cVGEffect::StopHide()
{
    if (cEffect* effect = Effect())
        effect->Stop();
}

void cVGEffect::Break()
{
    if (cEffect* effect = Effect())
        effect->Kill();
}
