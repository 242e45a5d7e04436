#pragma once
// HotSpotIndicatorSystem: the race system that keeps the hot-spot indicators and the one sphere
// graphic. It drains the hot-spot indicator messages (kind 0 sets or adds an indicator, kind 1
// clears a known one) and "HOT_SPOT_GRAPHIC_POSITION_MESSAGE" (the hot-spot race mode's sphere,
// or the exploding-barrel blast's debug display), of which the last popped wins. Nothing draws
// them. Reset (run by the destructor too) forgets the indicators and the queued messages.

#include "engine/core/math/mat4x4.h"
#include "engine/core/math/vector.h"
#include "game/app/component_system_base.h"
#include "game/states/game_message.h"

#include <cstdint>
#include <memory>
#include <vector>

// The hot-spot indicator message; nothing posts it yet.
struct HotSpotIndicatorMessage : GameMessage {
    enum Kind : int32_t { kSet = 0, kClear = 1 };
    HotSpotIndicatorMessage(uint32_t indicatorId, uint32_t value, std::shared_ptr<mat4x4> transform,
                            std::shared_ptr<float3> position, int32_t kind)
        : indicatorId(indicatorId), value(value), transform(std::move(transform)), position(std::move(position)), kind(kind)
    {
    }
    uint32_t indicatorId;
    uint32_t value;
    std::shared_ptr<mat4x4> transform;
    std::shared_ptr<float3> position;
    int32_t kind;
};

PendingList<HotSpotIndicatorMessage>& GetHotSpotIndicatorMessageQueue();

struct HotSpotIndicatorEntry {
    uint32_t indicatorId = 0;
    uint32_t value = 0;   // 0: cleared
    std::shared_ptr<mat4x4> transform;
    std::shared_ptr<float3> position;
};

class HotSpotIndicatorSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "HotSpotIndicatorSystem";

    HotSpotIndicatorSystem();
    ~HotSpotIndicatorSystem() override;

    void Update() override;
    void Reset() override;
    void SetSphereParameter(float value)
    {
        if (m_sphereShown)
            m_sphereParameter = value;
    }
    void SetSphereParameterAlways(float value) { m_sphereParameter = value; }

    const std::vector<std::shared_ptr<HotSpotIndicatorEntry>>& Entries() const { return m_entries; }
    const std::shared_ptr<mat4x4>& SphereTransform() const { return m_sphereTransform; }
    float SphereRadius() const { return m_sphereRadius; }
    bool SphereShown() const { return m_sphereShown; }
    float SphereParameter() const { return m_sphereParameter; }

private:
    std::vector<std::shared_ptr<HotSpotIndicatorEntry>> m_entries;
    float m_sphereParameter = 0.0f;
    std::shared_ptr<mat4x4> m_sphereTransform = std::make_shared<mat4x4>(kMat4x4Identity);
    float m_sphereRadius = 10.0f;
    bool m_sphereShown = false;
};
