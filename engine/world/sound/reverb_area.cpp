/*
 * Places one sound-system reverb per area component at its entity. The template component
 * subscribes the entity's relocate message, and the handler for that message moves the reverb. The
 * run-time component makes the reverb from its preset at start of running, then places it and
 * applies Active. Hold is the only place the owned reverb pointer changes. Replacing the reverb,
 * failing to create one, or destroying the area therefore goes through the sound system's release
 * and the reverb's Destroy.
 */
#include "engine/world/sound/reverb_area.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/reverb_preset.h"
#include "engine/sound/sound_enumerations.h"
#include "engine/sound/sound_objects.h"
#include "engine/sound/sound_system.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/sound/engine_item.h"

BRISOLT_REGISTER_CLASS(cReverbAreaBase);
BRISOLT_REGISTER_CLASS(cReverbArea);

void cReverbAreaBase::Start()
{
    cEntityBase* base = EntityBase();
    const int32_t slot = SlotKey();
    // With no entity template or a slot key of -1, nothing is subscribed, and areas made from this
    // template never follow relocation.
    if (base != nullptr && slot != -1)
        base->AddMessageHandler({cEntity::Class()->Index(), kEntityRelocate}, slot, &cReverbArea::OnRelocate);
}

void cReverbArea::DeclareProperties(cClassRecord& record)
{
    using C = cReverbArea;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("ReverbPreset", &C::ReverbPreset)
        .Attribute<cAttributeClass>("cReverbPreset", kPropAttrReferencedClass)
        .Attribute<ecReverbPreset>();
    declare.Add<cPropertyFloat2>("MinMaxDistance", &C::MinMaxDistance);
    declare.Add<cPropertyBool>("Active", &C::GetActive, &C::SetActive);
}

cReverbArea::~cReverbArea() { Hold(nullptr); }

cReverbPreset* cReverbArea::Preset() const
{
    cGlobalObject* object = ReverbPreset.object;
    // A reference to anything other than a reverb preset reads as no preset, so OnStartRunning
    // then makes no reverb.
    return object != nullptr && object->IsA(cReverbPreset::Class()) ? static_cast<cReverbPreset*>(object) : nullptr;
}

void cReverbArea::Hold(cSoundSystemReverb* reverb)
{
    // Holding the same reverb again must not release it.
    if (reverb == m_reverb)
        return;
    if (m_reverb != nullptr) {
        // The sound system may already be gone; the reverb is still destroyed.
        if (cSoundSystem* server = cSoundSystem::Instance())
            server->ReleaseReverb(m_reverb);
        m_reverb->Destroy();
    }
    m_reverb = reverb;
}

void cReverbArea::OnStartRunning()
{
    cReverbPreset* preset = Preset();
    cSoundSystem* server = cSoundSystem::Instance();
    if (preset == nullptr || server == nullptr)
        return;
    // If creation fails, Hold(nullptr) also releases a reverb made by an earlier start, so the
    // area is left with none.
    Hold(server->CreateReverb(preset));
    if (m_reverb == nullptr)
        return;
    // Placed and switched only after Hold, so both calls reach the new reverb.
    PlaceAtEntity();
    server->SetReverbActive(m_reverb, m_active);
}

void cReverbArea::OnRelocate(const EntityMessage*) { PlaceAtEntity(); }

void cReverbArea::PlaceAtEntity()
{
    cSoundSystem* server = cSoundSystem::Instance();
    const cEntity* entity = GetEntity();
    if (m_reverb != nullptr && server != nullptr && entity != nullptr)
        server->SetReverb3DAttributes(m_reverb, WorldPosition(*entity), MinMaxDistance);
}

void cReverbArea::SetActive(bool active)
{
    if (active == m_active)
        return;
    // Stored even while there is no reverb, so OnStartRunning applies it later.
    m_active = active;
    cSoundSystem* server = cSoundSystem::Instance();
    if (m_reverb != nullptr && server != nullptr)
        server->SetReverbActive(m_reverb, active);
}
