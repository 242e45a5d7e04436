/*
 * Runs a font item's one-shot transitions each frame. Update adds dt to elapsed and steps the item
 * while elapsed is under the duration. Then it snaps the item to the end value and clears active,
 * so later updates return false. Reset restores the start value and zeroes elapsed but does not
 * set active again.
 */
#include "game/ui/items/ui_font_transition.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_item.h"

UiFontFadeTransition::UiFontFadeTransition(float duration, bool forward)
    : UiFontTransition(duration, forward), rate(duration > 0.0f ? 1.0f / duration : 0.0f)
{
}

bool UiFontFadeTransition::Update(UiFontItem& item, float dt)
{
    if (!active)
        return false;
    elapsed += dt;
    if (duration > elapsed) {
        // Opacity moves from its current value by rate x dt: with a 0.5 s duration and dt of 0.1
        // it rises by 0.2.
        item.SetOpacity(item.opacity + (forward ? rate * dt : -rate * dt));
        return true;
    }
    item.SetOpacity(forward ? 1.0f : 0.0f);
    elapsed = 0;
    active = false;
    return true;
}

void UiFontFadeTransition::Reset(UiFontItem& item)
{
    item.EnsureText();
    item.SetOpacity(forward ? 0.0f : 1.0f);
    elapsed = 0;
}

UiFontSlideTransition::UiFontSlideTransition(const float3& distance, float duration, bool forward)
    : UiFontTransition(duration, forward),
      distance(distance),
      velocity(duration > 0.0f ? distance * (1.0f / duration) : float3{0, 0, 0})
{
}

bool UiFontSlideTransition::Update(UiFontItem& item, float dt)
{
    if (!active)
        return false;
    elapsed += dt;
    if (duration > elapsed) {
        item.position = item.position + velocity * (forward ? dt : -dt);
        return true;
    }
    item.position = forward ? item.homePosition + distance : item.homePosition;
    active = false;
    elapsed = 0;
    // Unlike FADE, the update that ends a slide returns false.
    return false;
}

void UiFontSlideTransition::Reset(UiFontItem& item)
{
    item.position = item.homePosition;
    elapsed = 0;
}

std::shared_ptr<UiFontTransition> CreateFontTransition(const char* kind, const float3& vector, float duration,
                                                       bool forward)
{
    // The kind is matched by string hash.
    const uint32_t id = StringHash(kind);
    if (id == kSlideId)
        return std::make_shared<UiFontSlideTransition>(vector, duration, forward);
    if (id == kFadeId)
        return std::make_shared<UiFontFadeTransition>(duration, forward);
    return nullptr;
}
