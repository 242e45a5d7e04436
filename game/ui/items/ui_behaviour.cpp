/*
 * Advances sprite behaviours on each update and maps kind words, by their string hash, to
 * behaviour or highlighter objects.
 */
#include "game/ui/items/ui_behaviour.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_item.h"

#include <cmath>

namespace {

float RateOf(float period)
{
    // For example, a period of 0.5 gives 2 per second, and a period of 0 gives 0 rather than
    // dividing by it.
    return period != 0.0f ? 1.0f / period : 0.0f;
}

}  // namespace

UiBehaviour::UiBehaviour(float period) : period(period), rate(RateOf(period))
{
}

bool UiFlashBehaviour::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    // The update on which elapsed reaches the period ramps nothing; it only snaps and turns. With
    // a period of 0, every update does this.
    if (elapsed < period) {
        const float change = rising ? rate * dt : -rate * dt;
        item.opacity += change;
        if (RampsText())
            item.SetOpacity(item.appliedOpacity + change);
        elapsed += dt;
        return true;
    }
    EndPeriod(item);
    rising = !rising;
    elapsed = 0;
    return true;
}

void UiFlashBehaviour::EndPeriod(UiSpriteItem& item)
{
    const float end = rising ? 1.0f : 0.0f;
    item.opacity = end;
    item.SetOpacity(end);
}

bool UiPulseBehaviour::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    time += dt;
    // For example, period 1 and time 0.5 give sin(π/2) = 1, so the scale is 1 plus the amplitude.
    const float swell = std::sin(rate * time * PI);
    item.scale = float3{1, 1, 1} + amplitude * swell;
    return true;
}

void UiPulseBehaviour::Stop(UiSpriteItem& item)
{
    item.scale = {1, 1, 1};
}

bool UiRotateBehaviour::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    time += dt;
    // For example, period 2 and time 0.5 give a rate of 0.5 and an angle of π/2: a quarter turn
    // with c = 0 and s = 1.
    const float angle = rate * time * TWO_PI;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    item.rotation = Rotation3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    return true;
}

std::shared_ptr<UiBehaviour> CreateBehaviour(const char* kind, const float3& vector, float period)
{
    const uint32_t id = StringHash(kind);
    if (id == kPulsingId)
        return std::make_shared<UiPulseBehaviour>(vector, period);
    if (id == kFlashingId)
        return std::make_shared<UiFlashBehaviour>(period);
    if (id == kRotatingId)
        return std::make_shared<UiRotateBehaviour>(period);
    return nullptr;
}

std::shared_ptr<UiBehaviour> CreateHighlighter(const char* kind, const float3& vector, float period, bool textToo)
{
    const uint32_t id = StringHash(kind);
    if (id == kPulseId)
        return std::make_shared<UiPulseHighlighter>(vector, period);
    // Only the flash highlighter takes textToo; a pulse highlighter keeps its default.
    if (id == kFlashId)
        return std::make_shared<UiFlashHighlighter>(period, textToo);
    return nullptr;
}
