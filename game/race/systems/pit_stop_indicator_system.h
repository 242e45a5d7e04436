#pragma once
// PitStopIndicatorSystem: the race system that keeps, per repairing car, where its pit-stop
// indicator stands and how far the repair has come. It drains
// "PIT_STOP_INDICATOR_POSITION_MESSAGE", which the health system posts every tick per repairing
// car (phase 0) and for a second after the repair (phase 1): a phase-0 message for a new car adds
// its entry, every message moves the car's entry, phase 0 also refreshes its time and health
// ratio. Nothing draws the entries. Reset (run by the destructor too) forgets the entries and the
// queued messages.

#include "engine/core/math/mat4x4.h"
#include "game/app/component_system_base.h"
#include "game/states/game_message.h"

#include <cstdint>
#include <memory>
#include <vector>

// "PIT_STOP_INDICATOR_POSITION_MESSAGE".
struct PitStopIndicatorPositionMessage : GameMessage {
    enum Phase : int32_t { kRepairing = 0, kRepairOver = 1 };
    PitStopIndicatorPositionMessage(uint32_t carId, std::shared_ptr<mat4x4> transform, float healthRatio, int32_t phase)
        : carId(carId), transform(std::move(transform)), healthRatio(healthRatio), phase(phase)
    {
    }
    uint32_t carId;
    std::shared_ptr<mat4x4> transform;   // the car's placement
    float healthRatio;                   // health / maximum health before the tick's repair
    int32_t phase;
};

PendingList<PitStopIndicatorPositionMessage>& GetPitStopIndicatorPositionMessageQueue();

struct PitStopIndicatorEntry {
    uint32_t carId = 0;
    std::shared_ptr<mat4x4> transform;   // a copy of the latest message's
    float showTime = 0.0f;               // current time when the indicator was (re)started
    int32_t state = 0;                   // 0 shown; 1 and 2 go back to 0 on the next message
    float lastUpdateTime = 0.0f;         // current time of the latest phase-0 message
    float healthRatio = 0.0f;            // of the latest phase-0 message
};

class PitStopIndicatorSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "PitStopIndicatorSystem";

    PitStopIndicatorSystem();
    ~PitStopIndicatorSystem() override;

    void Update() override;
    void Reset() override;
    void SetTime(float seconds) { m_currentTime = seconds; }

    const std::vector<std::shared_ptr<PitStopIndicatorEntry>>& Entries() const { return m_entries; }

private:
    float m_currentTime = 0.0f;
    std::vector<std::shared_ptr<PitStopIndicatorEntry>> m_entries;
};
