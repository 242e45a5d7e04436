#pragma once
// The skid item: a car sound item that plays while a wheel skids. "Skid Start" starts it at once
// (resuming a paused loop with the fade-in time, else playing it); "Skid Stop" stops it (or
// pauses it, under PauseOnStop) 0.2 s later, unless a new "Skid Start" comes first. It copies no
// message types at start of running and is never started by AutoStart: activating it only makes
// it active. Main thread only.

#include "engine/world/sound/engine_item.h"

class cEngineSkidBase : public cEngineItemBase {
    BRISOLT_CLASS(cEngineSkidBase, cEngineItemBase);
};

class cEngineSkid : public cEngineItem {
    BRISOLT_CLASS(cEngineSkid, cEngineItem);

public:
    static constexpr float kStopDelaySeconds = 0.2f;

    // The item's update, then the stop countdown.
    void Update(const EngineItemFrame& frame) override;
    void Restart() override {}
    void OnStopRunning() override {}
    void Activate() override { m_active = true; }

    // Unless disabled or already skidding: cancels a pending stop and starts playing.
    void StartSkid();
    // When skidding: the stop is due in 0.2 s.
    void StopSkid();

    bool IsSkidding() const { return m_skidding; }

private:
    float m_stopCountdown = -1.0f;   // -1: not counting
    bool m_skidding = false;
};
