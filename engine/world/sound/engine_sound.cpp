/*
 * Wires a car's engine sound into its entity: the template's Start subscribes the per-frame
 * update, the race's skid and start-engine events and each distinct item message type to the
 * run-time component's handlers. The component measures the car when it starts running. Each frame
 * it builds one EngineItemFrame from the car's position, velocity, reversing and finish-camera
 * state and hands it to every item in list order. Game events and item messages are passed on to
 * the items, skid events only to skid items, and suspend, resume and quieten apply to all items.
 */
#include "engine/world/sound/engine_sound.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/sound/car_sound_source.h"
#include "engine/world/sound/engine_item.h"
#include "engine/world/sound/engine_skid.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(cEngineSoundBase);
BRISOLT_REGISTER_CLASS(cEngineSound);

cMessageType RaceEventKey(int32_t code)
{
    // The class is looked up by name on each call, so a key becomes available once the race entity
    // class is registered.
    const cClassRecord* race = cClassRegistry::Global().FindClass(kRaceEntityClassName);
    return race != nullptr ? cMessageType{race->Index(), code} : kUnsetMessageType;
}

void cEngineSoundBase::DeclareProperties(cClassRecord& record)
{
    using C = cEngineSoundBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("AutoStartEngine", &C::AutoStartEngine);
    declare.Add<cPropertyMPtrArray>("RunningItemBases", &C::RunningItemBases)
        .Attribute<cAttributeClass>("cEngineItemBase", kPropAttrReferencedClass);
}

void cEngineSoundBase::Start()
{
    cEntityBase* base = EntityBase();
    const int32_t slot = SlotKey();
    // Without an entity base or a slot nothing is subscribed, neither the events nor the item
    // keys.
    if (base == nullptr || slot == -1)
        return;
    base->AddUpdateCallback(1, slot, &cEngineSound::OnUpdate);
    const struct {
        int32_t code;
        void (cEngineSound::*handler)(const EntityMessage*);
    } events[] = {
        {kSkidStartEvent, &cEngineSound::OnSkidStart},
        {kSkidStopEvent, &cEngineSound::OnSkidStop},
        {kStartEngineEvent, &cEngineSound::OnStartEngine},
    };
    // An event whose key is unset, because the race class is not registered, gets no handler.
    for (const auto& event : events)
        if (const cMessageType key = RaceEventKey(event.code); IsMessageTypeSet(key))
            base->AddMessageHandler(key, slot, event.handler);
    // Keys registered before the template started are subscribed here; RegisterMessageKey
    // subscribes later ones itself, so each key gets one handler.
    for (int32_t i = 0; i < m_messageKeys.Count(); ++i)
        SubscribeItemMessage(m_messageKeys[i]);
}

int32_t cEngineSoundBase::RegisterMessageKey(const cMessageType& key)
{
    // A duplicate key returns its existing index and is not subscribed again.
    for (int32_t i = 0; i < m_messageKeys.Count(); ++i)
        if (m_messageKeys[i] == key)
            return i;
    // Returns -1 when the key could not be appended.
    if (!m_messageKeys.PushBack(key))
        return -1;
    if (HasFlags(kComponentBaseStarted))
        SubscribeItemMessage(key);
    return m_messageKeys.Count() - 1;
}

void cEngineSoundBase::SubscribeItemMessage(const cMessageType& key)
{
    cEntityBase* base = EntityBase();
    const int32_t slot = SlotKey();
    if (base != nullptr && slot != -1)
        base->AddMessageHandler(key, slot, &cEngineSound::OnItemMessage);
}

void cEngineSound::DeclareProperties(cClassRecord& record)
{
    using C = cEngineSound;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("RunningItems", &C::RunningItems)
        .Attribute<cAttributeClass>("cEngineItem", kPropAttrReferencedClass)
        .Attribute<cAttributeString>("RunningItemBases", kPropAttrTemplateLink);
}

void cEngineSound::OnGameStart()
{
    m_suspended = false;
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->ResetTrigger();
}

void cEngineSound::OnStartRunning()
{
    // Reset on every start, so a car that is not found, or has no positive reference speed, runs
    // with 1.
    m_speedReference = kDefaultSpeedReference;
    bool playerCar = false;
    const cEntity* entity = GetEntity();
    if (const CarSoundSource* car = entity != nullptr ? FindCarSoundSource(*entity) : nullptr) {
        // A car without a positive reference speed keeps the reference 1, so that a standing
        // car has relative speed 0 rather than a division by zero.
        const float squared = car->SquaredReferenceSpeed();
        if (squared > 0.0f)
            m_speedReference = std::sqrt(squared);
        playerCar = car->IsPlayerCar();
    }
    const bool autoStart = Template().AutoStartEngine;
    for (int32_t i = 0; i < RunningItems.Count(); ++i) {
        cEngineItem* item = RunningItems[i];
        item->SetPlayerCar(playerCar);
        // Restart comes before Activate, so an item is activated from its restarted state; without
        // AutoStartEngine the items wait for the Start Engine event.
        item->Restart();
        if (autoStart)
            item->Activate();
    }
}

void cEngineSound::OnStopRunning()
{
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->OnStopRunning();
}

void cEngineSound::Suspend()
{
    // A second Suspend does nothing, while Resume enables every item each time it is called.
    if (m_suspended)
        return;
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->Disable();
    m_suspended = true;
}

void cEngineSound::Resume()
{
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->Enable();
    m_suspended = false;
}

void cEngineSound::Quieten()
{
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->Quieten();
}

void QuietenEngineSounds(cEntity* entity)
{
    if (entity == nullptr)
        return;
    for (int32_t i = 0; i < entity->ComponentCount(); ++i)
        if (cComponent* component = entity->ComponentAt(i); component != nullptr && component->IsA(cEngineSound::Class()))
            static_cast<cEngineSound*>(component)->Quieten();
}

void cEngineSound::OnUpdate(float seconds)
{
    const cEntity* entity = GetEntity();
    if (entity == nullptr)
        return;
    EngineItemFrame frame;
    frame.seconds = seconds;
    frame.position = WorldPosition(*entity);
    // Without a car the frame keeps its default velocity, reversing and finish-camera values.
    if (const CarSoundSource* car = FindCarSoundSource(*entity)) {
        frame.velocity = car->LinearVelocity();
        frame.reversing = car->IsReversing();
        frame.lazy = car->InFinishCamera();
    }
    // For example, velocity (3, 0, 4) has length 5, and with reference 10 the relative speed is
    // 0.5.
    frame.relativeSpeed = Length(frame.velocity) / m_speedReference;
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->Update(frame);
}

void cEngineSound::OnSkidStart(const EntityMessage*)
{
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        if (RunningItems[i]->IsA(cEngineSkid::Class()))
            static_cast<cEngineSkid*>(RunningItems[i])->StartSkid();
}

void cEngineSound::OnSkidStop(const EntityMessage*)
{
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        if (RunningItems[i]->IsA(cEngineSkid::Class()))
            static_cast<cEngineSkid*>(RunningItems[i])->StopSkid();
}

void cEngineSound::OnStartEngine(const EntityMessage*)
{
    // With AutoStartEngine the items were already activated when running started, so the event is
    // ignored.
    if (Template().AutoStartEngine)
        return;
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->Activate();
}

void cEngineSound::OnItemMessage(const EntityMessage* message)
{
    // A null message is dropped; otherwise every item receives it, whatever its type.
    if (message == nullptr)
        return;
    for (int32_t i = 0; i < RunningItems.Count(); ++i)
        RunningItems[i]->OnMessage(*message);
}
