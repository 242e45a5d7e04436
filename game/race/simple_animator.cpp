/*
 * Registers the animator's reflection classes, declares their editor properties and runs the
 * animator at play time. The base's Start subscribes OnUpdate and OnMessage. OnGameStart starts
 * the items, binds the animation set to the model and makes one track state per bound track.
 * OnStartRunning binds the items' nodes and links each state to the cAnimTrackProperties of its
 * name. After that, each update advances the playing tracks one frame, and messages start and stop
 * tracks by index; m_tracks and m_control.Tracks share those indices.
 */
#include "game/race/simple_animator.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_message_type.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/resources/resource.h"
#include "engine/scene/animation/anim_set.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/world.h"
#include "game/race/game_events.h"
#include "game/ui/state/run_report.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cAnimTrackProperties);
BRISOLT_REGISTER_CLASS(cCurrentTrackProperties);
BRISOLT_REGISTER_CLASS(ecSimpleAnimTrackNames);
BRISOLT_REGISTER_CLASS(cSimpleAnimatorBase);
BRISOLT_REGISTER_CLASS(cSimpleAnimator);

namespace {

// kNoMessageType has a of -1, and only that field is checked.
bool IsMessage(const cMessageType& key) { return key.a != -1; }

// A frame is kept only within [0, count): with count 40, frame 12 stays 12, while -1 or 40 gives
// otherwise.
int32_t FrameIn(int32_t frame, int32_t count, int32_t otherwise)
{
    return frame >= 0 && frame < count ? frame : otherwise;
}

}  // namespace

void cAnimTrackProperties::DeclareProperties(cClassRecord& record)
{
    using C = cAnimTrackProperties;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Looped", &C::Looped);
    declare.Add<cPropertyInt>("LoopStartFrame", &C::LoopStartFrame);
    declare.Add<cPropertyInt>("LoopEndFrame", &C::LoopEndFrame);
    declare.Add<cPropertyFloat>("Weight", &C::Weight);
    declare.Add<cPropertyMessageType>("ActivatorMessageType", &C::ActivatorMessageType).Attribute<cEnumEntityMessageTypes>();
    declare.Add<cPropertyMessageType>("DeactivatorMessageType", &C::DeactivatorMessageType)
        .Attribute<cEnumEntityMessageTypes>();
    declare.Add<cPropertyBool>("TriggerOnce", &C::TriggerOnce);
    declare.Add<cPropertyInt>("Category", &C::Category);
}

void cCurrentTrackProperties::DeclareProperties(cClassRecord& record)
{
    using C = cCurrentTrackProperties;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Playing", &C::Playing);
    declare.Add<cPropertyBool>("Looped", &C::Looped);
    declare.Add<cPropertyInt>("MinFrame", &C::MinFrame);
    declare.Add<cPropertyInt>("MaxFrame", &C::MaxFrame);
    declare.Add<cPropertyBool>("Triggered", &C::Triggered);
}

void cSimpleAnimatorBase::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleAnimatorBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("AnimatorItemBases", &C::AnimatorItemBases)
        .Attribute<cAttributeClass>("cSimpleAnimatorItemBase", kPropAttrReferencedClass);
    declare.Add<cPropertyGPtr>("AnimationResource", &C::AnimationResource)
        .FileFilter("Animation Resource files (anm)|*.anm")
        .Attribute<cAttributeClass>("cAnimationResource", kPropAttrReferencedClass);
    declare.Add<cPropertyMPtrArray>("AnimTrackProperties", &C::AnimTrackProperties)
        .Attribute<cAttributeClass>("cAnimTrackProperties", kPropAttrReferencedClass);
    declare.Add<cPropertyBool>("TriggerAnimationEventsOnce", &C::TriggerAnimationEventsOnce)
        .Help("One Event can be triggered only, the event system will be disabled after triggered any event");
}

void cSimpleAnimatorBase::Start()
{
    cEntityBase* base = EntityBase();
    const int32_t slot = SlotKey();
    // Without an entity base or slot nothing is registered, so the animator neither updates nor
    // hears messages.
    if (base == nullptr || slot == -1)
        return;
    base->AddUpdateCallback(1, slot, &cSimpleAnimator::OnUpdate);
    for (int32_t i = 0; i < AnimTrackProperties.Count(); ++i) {
        const cAnimTrackProperties* properties = AnimTrackProperties[i];
        for (const cMessageType& key : {properties->ActivatorMessageType, properties->DeactivatorMessageType}) {
            // Each key is registered once, however many tracks or roles share it; HandleMessage
            // checks every track against the key, so one handler serves them all.
            if (!IsMessage(key) || std::ranges::find(m_keys, key) != m_keys.end())
                continue;
            m_keys.push_back(key);
            base->AddMessageHandler(key, slot, &cSimpleAnimator::OnMessage);
        }
    }
}

void cSimpleAnimator::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleAnimator;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("AnimatorItems", &C::AnimatorItems)
        .Attribute<cAttributeClass>("cSimpleAnimatorItem", kPropAttrReferencedClass)
        .Attribute<cAttributeString>("AnimatorItemBases", kPropAttrTemplateLink);
    declare.Add<cPropertyBool>("Triggered", &C::Triggered);
}

cSimpleAnimator::cSimpleAnimator()
{
    m_control.MarkMemberOwned();
}

void cSimpleAnimator::OnGameStart()
{
    cEntity* entity = GetEntity();
    cWorld* world = cWorld::Instance();
    for (int32_t i = 0; i < AnimatorItems.Count(); ++i) {
        // Items get the animator as Manager before Start; the random source is null when there is
        // no world.
        AnimatorItems[i]->Manager = this;
        AnimatorItems[i]->Start(entity, world != nullptr ? world->Random() : nullptr);
    }
    // Without an animation resource only the items run and no track state is made.
    if (Template().Animation() == nullptr)
        return;
    if (c3DNode* node = entity != nullptr ? entity->GetModelNode() : nullptr)
        node->SetGroupRoot(false);
    if (m_tracks.Count() != 0)
        return;
    // Binding fills m_control.Tracks first, because CreateTrackStates makes its states from them.
    BindAnimation();
    CreateTrackStates();
}

void cSimpleAnimator::CreateTrackStates()
{
    // Starting at the states already made adds states only for new tracks. A failed instance stops
    // the loop, leaving fewer states than tracks, and every loop over both arrays is bounded by
    // the smaller count.
    for (int32_t i = m_tracks.Count(); i < m_control.Tracks.Count(); ++i) {
        auto* track = static_cast<cCurrentTrackProperties*>(
            cClassRecord::CreateInstance(cCurrentTrackProperties::Class(), 0));
        if (track == nullptr)
            return;
        track->MaxFrame = m_control.Tracks[i].keyCount;
        m_tracks.PushBack(track);
    }
}

void cSimpleAnimator::BindAnimation()
{
    cEntity* entity = GetEntity();
    cObject* resource = Template().Animation();
    // The resource must be a cResource whose content is a cAnimSet; anything else leaves the
    // control without tracks.
    cObject* content =
        resource != nullptr && resource->IsA(cResource::Class()) ? static_cast<cResource*>(resource)->GetContent() : nullptr;
    auto* set = content != nullptr && content->IsA(cAnimSet::Class()) ? static_cast<cAnimSet*>(content) : nullptr;
    if (set != nullptr && entity != nullptr)
        m_control.Bind(set, entity->GetModelNode());
}

void cSimpleAnimator::OnStartRunning()
{
    cEntity* entity = GetEntity();
    for (int32_t i = 0; i < AnimatorItems.Count(); ++i)
        AnimatorItems[i]->BindNode(entity);
    if (Template().Animation() == nullptr)
        return;
    // Binding is tried again when the game-start attempt gave no tracks.
    if (m_control.Tracks.Count() == 0)
        BindAnimation();
    LinkTrackProperties();
}

void cSimpleAnimator::LinkTrackProperties()
{
    const cSimpleAnimatorBase& base = Template();
    for (int32_t i = 0; i < m_tracks.Count() && i < m_control.Tracks.Count(); ++i) {
        cAnimTrackEntry& entry = m_control.Tracks[i];
        entry.frame = 0;
        for (int32_t p = 0; p < base.AnimTrackProperties.Count(); ++p) {
            cAnimTrackProperties* properties = base.AnimTrackProperties[p];
            // The first properties whose name matches exactly are taken. A track left without
            // properties is skipped by HandleMessage, so it never starts.
            if (!(properties->GetName() == entry.name))
                continue;
            cCurrentTrackProperties& track = *m_tracks[i];
            track.SetProperties(properties);
            if (properties->Looped) {
                // Out-of-range loop bounds fall back to the whole track: with 40 keys,
                // LoopStartFrame -1 and LoopEndFrame 25 give MinFrame 0 and MaxFrame 25.
                track.MinFrame = FrameIn(properties->LoopStartFrame, entry.keyCount, 0);
                track.MaxFrame = FrameIn(properties->LoopEndFrame, entry.keyCount, entry.keyCount);
            }
            break;
        }
    }
}

void cSimpleAnimator::OnUpdate(float seconds)
{
    // Only the items see the seconds; tracks advance one frame per update however long it was.
    for (int32_t i = 0; i < AnimatorItems.Count(); ++i)
        AnimatorItems[i]->Update(seconds);
    for (int32_t i = 0; i < m_tracks.Count() && i < m_control.Tracks.Count(); ++i) {
        cCurrentTrackProperties& track = *m_tracks[i];
        if (!track.Playing)
            continue;
        cAnimTrackEntry& entry = m_control.Tracks[i];
        // With MaxFrame 40, the update that brings the frame to 40 sends a looped track back to
        // MinFrame, or stops an unlooped one, zeroes its weight and raises Finished.
        if (++entry.frame < track.MaxFrame)
            continue;
        if (track.Looped) {
            entry.frame = track.MinFrame;
        } else {
            track.Playing = false;
            entry.weight = 0.0f;
            RaiseTrackEvent(int32_t(GameEvent::kAnimTrackFinished), i);
        }
    }
    EvaluateNodes();
}

void cSimpleAnimator::EvaluateNodes()
{
    for (int32_t i = 0; i < m_control.Bindings.Count(); ++i)
        m_control.EvaluateNode(m_control.Bindings[i]);
}

void cSimpleAnimator::OnMessage(const EntityMessage* message)
{
    if (message != nullptr)
        HandleMessage(message->type);
}

void cSimpleAnimator::HandleMessage(const cMessageType& key)
{
    // With TriggerAnimationEventsOnce, the first message sets Triggered whether it matches a track
    // or not, and every later message is ignored.
    if (Triggered)
        return;
    if (Template().TriggerAnimationEventsOnce)
        Triggered = true;
    for (int32_t i = 0; i < m_tracks.Count(); ++i) {
        cCurrentTrackProperties& track = *m_tracks[i];
        const cAnimTrackProperties* properties = track.Properties();
        if (properties == nullptr)
            continue;
        // When one key is both activator and deactivator, StopTrack follows StartTrack at once: a
        // looped track only loses its loop, while an unlooped one stops.
        if (!track.Triggered && properties->ActivatorMessageType == key) {
            StartTrack(i);
            if (properties->TriggerOnce)
                track.Triggered = true;
        }
        if (properties->DeactivatorMessageType == key)
            StopTrack(i);
    }
}

void cSimpleAnimator::StartTrack(int32_t index)
{
    if (index < 0 || index >= m_tracks.Count() || index >= m_control.Tracks.Count())
        return;
    cCurrentTrackProperties& track = *m_tracks[index];
    const cAnimTrackProperties* properties = track.Properties();
    track.Playing = true;
    // Looped is read again on every start, so a loop dropped by StopTrack comes back on restart.
    track.Looped = properties != nullptr && properties->Looped;
    cAnimTrackEntry& entry = m_control.Tracks[index];
    entry.weight = properties != nullptr && properties->Weight > 0.0f ? properties->Weight : 1.0f;
    // Frame -1, so the next OnUpdate's increment shows frame 0.
    entry.frame = -1;
    // Tracks sharing the category are silenced without a Stopped event, and the nodes are
    // evaluated at once so the switch shows before the next update.
    if (properties != nullptr && properties->Category >= 0) {
        for (int32_t i = 0; i < m_tracks.Count() && i < m_control.Tracks.Count(); ++i) {
            const cAnimTrackProperties* other = m_tracks[i]->Properties();
            if (i == index || other == nullptr || other->Category != properties->Category)
                continue;
            m_tracks[i]->Playing = false;
            m_control.Tracks[i].weight = 0.0f;
        }
        EvaluateNodes();
    }
    // Reported stays set, so the run report names only a track's first start, while Started is
    // raised on every start.
    if (!track.Reported) {
        track.Reported = true;
        ReportRun("race animator: track %s plays", entry.name.CStr());
    }
    RaiseTrackEvent(int32_t(GameEvent::kAnimTrackStarted), index);
}

void cSimpleAnimator::StopTrack(int32_t index)
{
    if (index < 0 || index >= m_tracks.Count() || index >= m_control.Tracks.Count())
        return;
    cCurrentTrackProperties& track = *m_tracks[index];
    // A playing looped track only loses its loop: it plays on to MaxFrame and ends through
    // OnUpdate with Finished.
    if (track.Playing && track.Looped) {
        track.Looped = false;
        return;
    }
    const bool wasPlaying = track.Playing;
    track.Playing = false;
    m_control.Tracks[index].weight = 0.0f;
    // Only a track that was playing raises Stopped; stopping an idle one just zeroes its weight.
    if (wasPlaying)
        RaiseTrackEvent(int32_t(GameEvent::kAnimTrackStopped), index);
}

void cSimpleAnimator::RaiseTrackEvent(int32_t event, int32_t index)
{
    SendGameEvent(GetEntity(), GameEvent(event), m_control.Tracks[index].name, index);
}
