/*
 * Implements the car sound item's template and its run-time item. The template declares its
 * editable properties and destroys the sound templates and limiter it owns. On Init it registers
 * its set message types with the owning engine sound template. The run-time item picks a scene
 * sound and starts or stops it in three ways: OnMessage calls StartPlaying or StopPlaying, Update
 * hands limiter changes to FollowLimiter, and callers can use Activate, Disable, Quieten or Enable
 * directly. Restart has to copy the template's keys into m_activationKey and m_deactivationKey
 * before any message can match. Because m_lastLimiterResult starts false, an item with a limiter
 * only plays once FollowLimiter has seen the limiter turn true.
 */
#include "engine/world/sound/engine_item.h"

#include "engine/core/math/mat4x3.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_message_type.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/effects/effect_activity.h"
#include "engine/sound/gl_sound.h"
#include "engine/sound/gl_sound_base.h"
#include "engine/sound/sound_objects.h"
#include "engine/sound/sound_system.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/sound/activation_limiters.h"
#include "engine/world/sound/engine_sound.h"

BRISOLT_REGISTER_CLASS(cEngineItemBase);
BRISOLT_REGISTER_CLASS(cEngineItem);

// Column 3 of the world matrix is its translation, so this is the car's world position.
float3 WorldPosition(const cEntity& entity)
{
    return Mat4x3Column(entity.GetWorldMatrix(), 3);
}

// These names are the keys for property lookup, and the tests find "ActivationEvent" and
// "PlayerSoundBase" through FindProperty. Renaming one breaks those lookups.
void cEngineItemBase::DeclareProperties(cClassRecord& record)
{
    using C = cEngineItemBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("SoundBase", &C::SoundBase)
        .Attribute<cAttributeClass>("cGLSoundBase", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtr>("PlayerSoundBase", &C::PlayerSoundBase)
        .Attribute<cAttributeClass>("cGLSoundBase", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtr>("ActivationEvent", &C::ActivationEvent)
        .Attribute<cAttributeClass>("cActivatorSoundEventBase", kPropAttrReferencedClass);
    declare.Add<cPropertyMessageType>("OnActivateMessageType", &C::OnActivateMessageType)
        .Attribute<cEnumEntityMessageTypes>();
    declare.Add<cPropertyMessageType>("OnDeactivateMessageType", &C::OnDeactivateMessageType)
        .Attribute<cEnumEntityMessageTypes>();
    declare.Add<cPropertyFloat2>("FadeInOutDuration", &C::FadeInOutDuration).Help("Seconds");
    declare.Add<cPropertyBool>("AutoStart", &C::AutoStart)
        .Help("The sound will be played automatically after game start.");
    declare.Add<cPropertyBool>("PauseOnStop", &C::PauseOnStop)
        .Help("The sound will be in paused state when not triggered");
    declare.Add<cPropertyBool>("UsePlayerSound", &C::UsePlayerSound).Help("Sound and Playersound will be used");
    declare.Add<cPropertyFloat2>("MinMaxDistance", &C::MinMaxDistance).Help("Meters");
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
    // StartPlaying multiplies this by m_frequency. For example, 1.0 × 44100 gives the 44100 Hz the
    // item tests expect.
    declare.Add<cPropertyFloat>("GlobalPitchModifier", &C::GlobalPitchModifier)
        .Help("Global frequency modifier")
        .Precision(3);
    declare.Add<cPropertyBool>("CheckReversing", &C::CheckReversing);
    declare.Add<cPropertyBool>("Reversed", &C::Reversed);
}

cEngineItemBase::~cEngineItemBase()
{
    // The casts give the initializer list a single element type. Null entries are skipped, so a
    // template that was never given a sound or limiter destroys nothing.
    for (cObject* owned : {static_cast<cObject*>(SoundBase), static_cast<cObject*>(PlayerSoundBase),
                           static_cast<cObject*>(ActivationEvent)})
        if (owned != nullptr)
            owned->Destroy();
}

void cEngineItemBase::Init()
{
    // The items' message types are registered only when the owner really is an engine sound
    // template, and unset keys are never registered. Registering a key that is already known keeps
    // its index, so several items that share a key leave one entry.
    cBase::Init();
    cObject* owner = Owner.Get();
    if (owner == nullptr || !owner->IsA(cEngineSoundBase::Class()))
        return;
    auto* engineSound = static_cast<cEngineSoundBase*>(owner);
    for (const cMessageType& key : {OnActivateMessageType, OnDeactivateMessageType})
        if (IsMessageTypeSet(key))
            engineSound->RegisterMessageKey(key);
}

void cEngineItem::DeclareProperties(cClassRecord& record)
{
    using C = cEngineItem;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("Sound", &C::Sound)
        .Attribute<cAttributeClass>("cGLSound", kPropAttrReferencedClass)
        .Attribute<cAttributeString>("SoundBase", kPropAttrTemplateLink);
    declare.Add<cPropertyMPtr>("PlayerSound", &C::PlayerSound)
        .Attribute<cAttributeClass>("cGLSound", kPropAttrReferencedClass)
        .Attribute<cAttributeString>("PlayerSoundBase", kPropAttrTemplateLink);
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
}

cEngineItem::~cEngineItem()
{
    // The sound-system sound is reached through SelectedSound()->GetSound(), so it must be stopped
    // at once, with no fade, before the scene sounds it hangs off are destroyed.
    cSoundSystem* server = cSoundSystem::Instance();
    if (cSoundSystemSound* sound = SystemSound(); sound != nullptr && server != nullptr)
        server->StopSoundNow(sound);
    for (cGLSound* owned : {Sound, PlayerSound})
        if (owned != nullptr)
            owned->Destroy();
}

cGLSound* cEngineItem::SelectedSound() const
{
    // Template() dereferences Base() unchecked, so the base is tested here first. The player sound
    // is chosen only for a player car whose template has UsePlayerSound, and even then it may be
    // null.
    const cBase* base = Base();
    const bool usePlayer = base != nullptr && Template().UsePlayerSound;
    return m_playerCar && usePlayer ? PlayerSound : Sound;
}

cSoundSystemSound* cEngineItem::SystemSound() const
{
    const cGLSound* sound = SelectedSound();
    return sound != nullptr ? sound->GetSound() : nullptr;
}

cComponent* cEngineItem::OwnerComponent() const
{
    cObject* owner = Owner.Get();
    return owner != nullptr && owner->IsA(cComponent::Class()) ? static_cast<cComponent*>(owner) : nullptr;
}

// A paused loop still counts as Playing, so callers resume it with SetPaused(false) rather than
// starting it again.
bool cEngineItem::IsLoopPlaying() const
{
    const cSoundSystemSound* sound = SystemSound();
    return sound != nullptr && sound->Playing && sound->Looped;
}

// The default MinMaxDistance of -1 passes null distances to Play. SelectedSound() must not be null
// here; every caller checks it first or returns early without a sound.
void cEngineItem::PlayAt(const float3& position, float volume, float fadeIn) const
{
    const float2& distances = Template().MinMaxDistance;
    SelectedSound()->Play(&position, &volume, &fadeIn, distances.x > 0.0f ? &distances : nullptr);
}

float3 cEngineItem::OwnerPosition() const
{
    const cComponent* owner = OwnerComponent();
    const cEntity* entity = owner != nullptr ? owner->GetEntity() : nullptr;
    return entity != nullptr ? WorldPosition(*entity) : float3{0, 0, 0};
}

bool cEngineItem::LimiterAllows() const
{
    const cActivatorSoundEventBase* limiter = Template().ActivationEvent;
    return limiter == nullptr || TestLimiter(OwnerComponent(), *limiter);
}

// The flag is set even when nothing has resolved yet, so a second Disable leaves the item
// disabled. The flag is what blocks Update and StartPlaying.
void cEngineItem::Disable()
{
    cSoundSystem* server = cSoundSystem::Instance();
    if (cSoundSystemSound* sound = SystemSound(); sound != nullptr && server != nullptr)
        server->StopSound(sound, kDisableFadeSeconds);
    m_disabled = true;
}

// The flag makes every later PlayAt in this file use 0.4 as well. That is how the item stays quiet
// after Disable and Enable.
void cEngineItem::Quieten()
{
    if (SystemSound() != nullptr)
        SelectedSound()->SetVolume(kQuietFactor);
    m_quiet = true;
}

void cEngineItem::Enable()
{
    // The flag must be cleared before Restart, because StartPlaying returns at once while the item
    // is disabled.
    m_disabled = false;
    Restart();
}

void cEngineItem::ResetTrigger() { m_triggered = false; }

// Only set template keys overwrite the run-time keys. Only AutoStart plays right away; an item
// with an activation type waits for OnMessage.
void cEngineItem::Restart()
{
    const cEngineItemBase& base = Template();
    if (IsMessageTypeSet(base.OnActivateMessageType))
        m_activationKey = base.OnActivateMessageType;
    if (IsMessageTypeSet(base.OnDeactivateMessageType))
        m_deactivationKey = base.OnDeactivateMessageType;
    m_active = base.AutoStart || IsMessageTypeSet(m_activationKey);
    if (base.AutoStart)
        StartPlaying();
}

void cEngineItem::Update(const EngineItemFrame& frame)
{
    // Inactive, disabled or sound-less items are left alone. This early return is also what keeps
    // FollowLimiter's `sound` from being null.
    if (!m_active || m_disabled || SelectedSound() == nullptr)
        return;
    cSoundSystem* server = cSoundSystem::Instance();
    if (cSoundSystemSound* sound = SystemSound(); sound != nullptr && server != nullptr) {
        server->SetSoundPosition(sound, frame.position);
        server->SetSoundVelocity(sound, frame.velocity);
    }
    FollowLimiter(frame.position);
}

// The limiter acts only when its result changes. Because the last result starts false, a first
// false result does nothing and a first true one counts as a change. A result that stays true
// never replays a sound that has ended.
void cEngineItem::FollowLimiter(const float3& position)
{
    const cEngineItemBase& base = Template();
    if (base.ActivationEvent == nullptr)
        return;
    const bool result = TestLimiter(OwnerComponent(), *base.ActivationEvent);
    if (result == m_lastLimiterResult)
        return;
    m_lastLimiterResult = result;
    cGLSound* sound = SelectedSound();
    if (result) {
        // Without an activation type, the limiter turning true is itself the trigger. With one,
        // the trigger has to come from OnMessage first.
        if (!IsMessageTypeSet(m_activationKey))
            m_triggered = true;
        if (!m_triggered)
            return;
        NoteEffectActivity(kEffectActivityLimitedCarSound);
        // A paused loop fades back in. Anything else is played anew at this frame's position, at
        // 0.4 volume if the item is quiet.
        if (IsLoopPlaying())
            sound->SetPaused(false, base.FadeInOutDuration.x);
        else
            PlayAt(position, m_quiet ? kQuietFactor : 1.0f, base.FadeInOutDuration.x);
        return;
    }
    // Without a deactivation type, the limiter turning false clears the trigger; with one, the
    // trigger stays until the message comes. Either way the sound is paused or stopped, whether or
    // not it was triggered.
    if (!IsMessageTypeSet(m_deactivationKey))
        m_triggered = false;
    const cSoundSystemSound* system = SystemSound();
    if (base.PauseOnStop && system != nullptr && system->Looped)
        sound->SetPaused(true, base.FadeInOutDuration.y);
    else
        sound->Stop(base.FadeInOutDuration.y);
}

void cEngineItem::OnMessage(const EntityMessage& message)
{
    // The two tests are independent. A message type equal to both keys starts the sound and then
    // stops it, leaving the item untriggered. The item is marked triggered even when StartPlaying
    // refused, so a later limiter change can still start it.
    if (IsMessageTypeSet(m_activationKey) && message.type == m_activationKey) {
        StartPlaying();
        m_triggered = true;
    }
    if (IsMessageTypeSet(m_deactivationKey) && message.type == m_deactivationKey) {
        StopPlaying();
        m_triggered = false;
    }
}

void cEngineItem::StartPlaying()
{
    if (m_disabled || SelectedSound() == nullptr)
        return;
    const cEngineItemBase& base = Template();
    // While the limiter's last seen result is false, nothing starts. FollowLimiter plays the sound
    // once that result turns true.
    if (base.ActivationEvent != nullptr && !m_lastLimiterResult)
        return;
    const float3 position = OwnerPosition();
    if (IsLoopPlaying())
        SelectedSound()->SetPaused(false, base.FadeInOutDuration.x);
    else
        PlayAt(position, m_quiet ? kQuietFactor : 1.0f, base.FadeInOutDuration.x);
    // The frequency is set after Play, so it reaches the sound that was just created or resumed.
    cSoundSystem* server = cSoundSystem::Instance();
    if (cSoundSystemSound* sound = SystemSound(); sound != nullptr && server != nullptr)
        server->SetSoundFrequency(sound, base.GlobalPitchModifier * m_frequency);
}

void cEngineItem::StopPlaying()
{
    cGLSound* sound = SelectedSound();
    const cSoundSystemSound* system = SystemSound();
    // Nothing happens before the sound has resolved. A sound that does not loop is stopped even
    // under PauseOnStop.
    if (system == nullptr)
        return;
    const cEngineItemBase& base = Template();
    if (base.PauseOnStop && system->Looped)
        sound->SetPaused(true, base.FadeInOutDuration.y);
    else
        sound->Stop(base.FadeInOutDuration.y);
}

void cEngineItem::Activate()
{
    // Items with AutoStart are started by Restart, and items with an activation type by OnMessage,
    // so only items with neither become active here.
    if (Template().AutoStart || IsMessageTypeSet(m_activationKey))
        return;
    m_active = true;
    StartPlaying();
}
