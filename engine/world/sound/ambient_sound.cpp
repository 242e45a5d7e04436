/*
 * Implements the ambience layers and the component that steps them. OnGameStart fills each layer's
 * negative range bounds from its template and draws the first delay. OnStartRunning plays once
 * every enabled layer that has no delay scheduled. The update callback, subscribed by the
 * template's Start, counts delays down and replays. A layer's Delay is the state that links these
 * steps: negative means nothing scheduled, positive means waiting.
 */
#include "engine/world/sound/ambient_sound.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/lua/world_random.h"
#include "engine/world/sound/engine_item.h"

BRISOLT_REGISTER_CLASS(cAmbientSoundLayerBase);
BRISOLT_REGISTER_CLASS(cAmbientSoundLayer);
BRISOLT_REGISTER_CLASS(cSimpleAmbientSoundComponentBase);
BRISOLT_REGISTER_CLASS(cSimpleAmbientSoundComponent);

void cAmbientSoundLayerBase::DeclareProperties(cClassRecord& record)
{
    using C = cAmbientSoundLayerBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat2>("MinMaxDelay", &C::MinMaxDelay);
    declare.Add<cPropertyMObj>("Sound", &C::Sound).Flag(kPropAttrMemberObject);
}

// Sound is an embedded member, not a separate allocation, and is marked as member-owned
// accordingly.
cAmbientSoundLayerBase::cAmbientSoundLayerBase() { Sound.MarkMemberOwned(); }

void cAmbientSoundLayer::DeclareProperties(cClassRecord& record)
{
    using C = cAmbientSoundLayer;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat2>("MinMaxDelay", &C::MinMaxDelay);
    declare.Add<cPropertyFloat>("Delay", &C::Delay);
    declare.Add<cPropertyBool>("Enabled", &C::Enabled);
    // The template link names the template layer's Sound property as the counterpart of this
    // member.
    declare.Add<cPropertyMObj>("Sound", &C::Sound)
        .Flag(kPropAttrMemberObject)
        .Attribute<cAttributeString>("Sound", kPropAttrTemplateLink);
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
}

cAmbientSoundLayer::cAmbientSoundLayer() { Sound.MarkMemberOwned(); }

void cAmbientSoundLayer::OnGameStart()
{
    // The fallback needs a template, and each bound falls back on its own: a layer range of (-1,
    // 6) over a template range of (3, 3) becomes (3, 6).
    if (Base() != nullptr) {
        if (MinMaxDelay.x < 0.0f)
            MinMaxDelay.x = Template().MinMaxDelay.x;
        if (MinMaxDelay.y < 0.0f)
            MinMaxDelay.y = Template().MinMaxDelay.y;
    }
    DrawDelay();
}

void cAmbientSoundLayer::DrawDelay()
{
    const float lo = MinMaxDelay.x, hi = MinMaxDelay.y;
    // A negative min, a max not above 0, or a disabled layer all give -1, so (0, 0) counts as no
    // range and the layer plays once at start instead.
    if (lo < 0.0f || hi <= 0.0f || !Enabled) {
        Delay = -1.0f;
        return;
    }
    const cWorld* world = cWorld::Instance();
    cRandom* random = world != nullptr ? world->Random() : nullptr;
    // Without a world or its generator, the delay is min itself.
    Delay = random != nullptr ? RandomFloat(*random, lo, hi) : lo;
}

void cAmbientSoundLayer::OnStartRunning(const cEntity& entity)
{
    // A scheduled delay leaves the first play to Step; a disabled layer never plays here.
    if (Delay >= 0.0f || !Enabled)
        return;
    // Resolve runs before the check, so a sound that does not resolve is skipped without playing.
    Sound.Resolve();
    if (Sound.GetSound() == nullptr)
        return;
    // The position is read once; the sound is not moved while it plays.
    const float3 position = WorldPosition(entity);
    Sound.Play(&position, nullptr, nullptr, nullptr);
}

void cAmbientSoundLayer::Step(float seconds, const cEntity& entity)
{
    // A Delay of 0 or below means nothing is scheduled, which also holds after a disabled layer's
    // last draw.
    if (Delay <= 0.0f)
        return;
    Delay -= seconds;
    // Any overshoot past zero is dropped; the next delay is drawn afresh rather than shortened.
    if (Delay > 0.0f)
        return;
    const float3 position = WorldPosition(entity);
    Sound.Play(&position, nullptr, nullptr, nullptr);
    // The redraw comes after the play, so a layer disabled while waiting still plays its pending
    // sound once and then gets -1.
    DrawDelay();
}

void cSimpleAmbientSoundComponentBase::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleAmbientSoundComponentBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("LayerBases", &C::LayerBases)
        .Attribute<cAttributeClass>("cAmbientSoundLayerBase", kPropAttrReferencedClass);
}

void cSimpleAmbientSoundComponentBase::Start()
{
    cEntityBase* base = EntityBase();
    // Without an entity template, or with a slot key of -1, nothing is subscribed and the layers
    // never count down.
    const int32_t slot = SlotKey();
    if (base != nullptr && slot != -1)
        base->AddUpdateCallback(cSimpleAmbientSoundComponent::kUpdatePeriod, slot, &cSimpleAmbientSoundComponent::OnUpdate);
}

void cSimpleAmbientSoundComponent::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleAmbientSoundComponent;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Layers", &C::Layers)
        .Attribute<cAttributeClass>("cAmbientSoundLayer", kPropAttrReferencedClass)
        .Attribute<cAttributeString>("LayerBases", kPropAttrTemplateLink);
}

void cSimpleAmbientSoundComponent::OnGameStart()
{
    // Entries are used without null checks, so every entry of Layers must hold a layer.
    for (int32_t i = 0; i < Layers.Count(); ++i)
        Layers[i]->OnGameStart();
}

void cSimpleAmbientSoundComponent::OnStartRunning()
{
    // Without an entity there is no position to play at, so no layer plays.
    if (const cEntity* entity = GetEntity())
        for (int32_t i = 0; i < Layers.Count(); ++i)
            Layers[i]->OnStartRunning(*entity);
}

void cSimpleAmbientSoundComponent::OnUpdate(float seconds)
{
    // Every layer steps with the same seconds and entity; without an entity, no delay counts down.
    if (const cEntity* entity = GetEntity())
        for (int32_t i = 0; i < Layers.Count(); ++i)
            Layers[i]->Step(seconds, *entity);
}
