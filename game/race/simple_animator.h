#pragma once
// The simple animator: an entity component that brings a level object to life without scripts.
// Every frame it drives its animator items (simple_animator_item.h) and plays the tracks of an
// animation resource on the entity's model, one frame per update. Tracks start and stop on the
// messages their cAnimTrackProperties name (game events, entity messages or any other message
// type), may loop over a frame range, exclude the other playing tracks of their category (0 or
// more), and report "AnimTrack Started", "Stopped" and "Finished" with (track name, index) on
// the entity. A track without properties of its name never starts. The first start of each track
// shows in the run report: "race animator: track wave plays". Main thread only.

#include "engine/core/object/global_object.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/reflection/message_type.h"
#include "engine/scene/animation/anim_control.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity_update_callback.h"
#include "game/race/simple_animator_item.h"

#include <cstdint>
#include <vector>

inline constexpr cMessageType kNoMessageType = {-1, -1};

// The settings of the animation track of the same name.
class cAnimTrackProperties : public cNamedObject {
    BRISOLT_CLASS(cAnimTrackProperties, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    bool Looped = false;
    int32_t LoopStartFrame = -1;   // -1 or out of range: frame 0
    int32_t LoopEndFrame = -1;     // -1 or out of range: the track's frame count
    float Weight = 1.0f;           // 0 or less: 1
    cMessageType ActivatorMessageType = kNoMessageType;
    cMessageType DeactivatorMessageType = kNoMessageType;
    bool TriggerOnce = false;      // the activator starts the track once only
    int32_t Category = -1;         // tracks of one category of 0 or more exclude each other
};

// The run-time state of one track.
class cCurrentTrackProperties : public cObject {
    BRISOLT_CLASS(cCurrentTrackProperties, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cAnimTrackProperties* Properties() const { return static_cast<cAnimTrackProperties*>(m_properties.Get()); }
    void SetProperties(cAnimTrackProperties* properties) { m_properties = properties; }

    bool Playing = false;
    bool Looped = false;
    int32_t MinFrame = 0;
    int32_t MaxFrame = -1;
    bool Triggered = false;
    bool Reported = false;   // the run report has named the track's first start

private:
    cWPtr m_properties;
};

// Registered with no values; nothing refers to it.
class ecSimpleAnimTrackNames : public cAttributeEnumItem {
    BRISOLT_CLASS(ecSimpleAnimTrackNames, cAttributeEnumItem);

public:
    void Fill(cObject*) override {}
};

class cSimpleAnimatorBase : public cComponentBase {
    BRISOLT_CLASS(cSimpleAnimatorBase, cComponentBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Registers the per-frame update and one message handler per distinct activator or
    // deactivator key of the track properties.
    void Start() override;

    // The animation resource; null when none is set.
    cObject* Animation() const { return AnimationResource.object; }
    const std::vector<cMessageType>& MessageKeys() const { return m_keys; }

    cMPtrArray<cSimpleAnimatorItemBase> AnimatorItemBases;
    cGlobalRef AnimationResource;   // a cAnimationResource
    cMPtrArray<cAnimTrackProperties> AnimTrackProperties;
    bool TriggerAnimationEventsOnce = false;

private:
    std::vector<cMessageType> m_keys;
};

class cSimpleAnimator : public cComponent {
    BRISOLT_CLASS(cSimpleAnimator, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    cSimpleAnimator();

    // Every item's Start, then the animation bound to the entity's model, one track state per
    // track.
    void OnGameStart() override;
    // Every item's BindNode, then each track state linked to the properties of its name.
    void OnStartRunning() override;
    void OnUpdate(float seconds);
    void OnMessage(const EntityMessage* message);
    void HandleMessage(const cMessageType& key);
    void StartTrack(int32_t index);
    void StopTrack(int32_t index);
    // One track state per track of the control that has none yet, MaxFrame its frame count.
    void CreateTrackStates();
    // Each track state linked to the properties of its track's name (exact), its loop range
    // taken; every track back at frame 0.
    void LinkTrackProperties();

    const cSimpleAnimatorBase& Template() const { return *static_cast<const cSimpleAnimatorBase*>(Base()); }
    const cMPtrArray<cCurrentTrackProperties>& Tracks() const { return m_tracks; }
    cAnimControl& Control() { return m_control; }

    cMPtrArray<cSimpleAnimatorItem> AnimatorItems;
    bool Triggered = false;

private:
    void BindAnimation();
    void RaiseTrackEvent(int32_t event, int32_t index);
    void EvaluateNodes();

    cMPtrArray<cCurrentTrackProperties> m_tracks;
    cAnimControl m_control;
};
