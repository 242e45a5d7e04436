/*
 * Runs the skid item's delayed stop: StopSkid arms a countdown, each Update spends frame time from
 * it and stops the loop when it runs out, and StartSkid cancels it.
 */
#include "engine/world/sound/engine_skid.h"

#include "engine/core/reflection/class_registry.h"

BRISOLT_REGISTER_CLASS(cEngineSkidBase);
BRISOLT_REGISTER_CLASS(cEngineSkid);

void cEngineSkid::Update(const EngineItemFrame& frame)
{
    cEngineItem::Update(frame);
    if (m_stopCountdown <= 0.0f)
        return;
    m_stopCountdown -= frame.seconds;
    if (m_stopCountdown <= 0.0f) {
        // The countdown goes back to -1 so the stop happens only once.
        m_stopCountdown = -1.0f;
        StopPlaying();
    }
}

void cEngineSkid::StartSkid()
{
    if (m_disabled || m_skidding)
        return;
    m_stopCountdown = -1.0f;
    m_skidding = true;
    StartPlaying();
}

void cEngineSkid::StopSkid()
{
    if (!m_skidding)
        return;
    m_skidding = false;
    m_stopCountdown = kStopDelaySeconds;
}
