#pragma once
// The engine sound: the component of a car that holds its sound items (engine_item.h, layers in
// engine_layer.h, skids in engine_skid.h). Its template lists the item templates and keeps the
// message types they use; starting the template subscribes the per-frame update, the game
// events "Skid Start" (15), "Skid Stop" (16) and "Start Engine" (19) of the race entity class,
// and one handler per distinct item message type. The run-time component holds one item per
// item template, in order, passes them the car's position, velocity and relative speed every
// frame, and silences or restores all of them on request. Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/message_type.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity_update_callback.h"

#include <cstdint>

class cEngineItem;
class cEngineItemBase;

// The class whose messages are the race's game events.
inline constexpr const char* kRaceEntityClassName = "cPREntity";
inline constexpr int32_t kSkidStartEvent = 15;
inline constexpr int32_t kSkidStopEvent = 16;
inline constexpr int32_t kStartEngineEvent = 19;

// The key of a game event: {class index of the race entity class, code}; unset while that class
// is not registered.
cMessageType RaceEventKey(int32_t code);

class cEngineSoundBase : public cComponentBase {
    BRISOLT_CLASS(cEngineSoundBase, cComponentBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Subscribes the update (every frame), the three game events and every registered key.
    void Start() override;
    // The key's position in the list, appending a new key; a new key is subscribed at once when
    // the template has started.
    int32_t RegisterMessageKey(const cMessageType& key);

    const cArray<cMessageType>& MessageKeys() const { return m_messageKeys; }

    bool AutoStartEngine = false;
    cMPtrArray<cEngineItemBase> RunningItemBases;

private:
    void SubscribeItemMessage(const cMessageType& key);

    cArray<cMessageType> m_messageKeys;
};

class cEngineSound : public cComponent {
    BRISOLT_CLASS(cEngineSound, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    static constexpr float kDefaultSpeedReference = 1.0f;

    // Clears suspended; every item's trigger reset.
    void OnGameStart() override;
    // Measures the car (speed reference, player car), then restarts every item and, with
    // AutoStartEngine, activates it.
    void OnStartRunning() override;
    void OnStopRunning() override;
    // Once: every item disabled (0.5 s fade). A car taken out of the race gets this.
    void Suspend() override;
    // Every item enabled again.
    void Resume() override;
    // Every item at 0.4 of its volume for the rest of the race.
    void Quieten();

    void OnUpdate(float seconds);
    // Starts every idle skid item; stops skidding items 0.2 s later.
    void OnSkidStart(const EntityMessage* message);
    void OnSkidStop(const EntityMessage* message);
    // Activates every item unless the engine starts by itself.
    void OnStartEngine(const EntityMessage* message);
    void OnItemMessage(const EntityMessage* message);

    const cEngineSoundBase& Template() const { return *static_cast<const cEngineSoundBase*>(Base()); }
    float SpeedReference() const { return m_speedReference; }
    bool IsSuspended() const { return m_suspended; }

    cMPtrArray<cEngineItem> RunningItems;   // one per template item, in order

private:
    float m_speedReference = kDefaultSpeedReference;
    bool m_suspended = false;
};

// Quietens every engine sound component of the entity (the race's end does this to every car);
// nothing for a null entity.
void QuietenEngineSounds(cEntity* entity);
