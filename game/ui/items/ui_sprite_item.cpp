/*
 * Runs a sprite item each frame. Update advances the built-in timed transition, then the
 * transition and behaviour lists, and rebuilds the shared world matrix from rotation, position
 * plus offset plus the running shares, and scale. AdvanceTimedTransition applies a growing share
 * of each delta until the duration passes, when EndTimedTransition folds the deltas into the base
 * values. ComputeFocusWeight scores a layout point against the quad's extent, and SetOpacity
 * writes the alpha into the item's text.
 */
#include "game/ui/items/ui_sprite_item.h"

#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/text/text.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_behaviour.h"
#include "game/ui/items/ui_transition.h"

#include <algorithm>
#include <cmath>

namespace {

// Focus weight lost per layout unit outside the quad.
constexpr float kFocusFalloff = 6.6666665f;

mat4x4 IdentityMatrix()
{
    return MatrixFromRotationTranslation({0, 0, 0}, kRotation3Identity);
}

}  // namespace

UiSpriteItem::UiSpriteItem() : UiElement(0, kUiSpriteItemId), worldMatrix(std::make_shared<mat4x4>(IdentityMatrix()))
{
}

UiSpriteItem::UiSpriteItem(uint32_t id, const UiSpriteParams& params) : UiSpriteItem(id, kUiSpriteItemId, params)
{
}

// The text starts at the item's position. ResolveTexture runs in the body, once textureName has
// been initialised.
UiSpriteItem::UiSpriteItem(uint32_t id, uint32_t typeId, const UiSpriteParams& params)
    : UiElement(id, typeId),
      position(params.position),
      rotation(params.rotation),
      worldMatrix(std::make_shared<mat4x4>(IdentityMatrix())),
      textPosition(params.position),
      textureName(params.textureName)
{
    ResolveTexture();
}

void UiSpriteItem::Update(float dt)
{
    // Only the timed transition gets the capped step; the lists and behaviours still get the real
    // dt.
    const float step = dt > 2.0f ? kLongFrameStep : dt;
    if (transitionDuration > 0)
        AdvanceTimedTransition(step);
    UpdateTransitions(dt);
    UpdateBehaviours(dt);
    *worldMatrix = MatrixFromRotationScaleTranslation(rotation, position + offset + offsetNow + positionNow,
                                                      scale + scaleNow);
}

void UiSpriteItem::AdvanceTimedTransition(float step)
{
    // The share uses the elapsed time from before this frame's step, so the first frame applies 0
    // and no frame inside the transition reaches the full delta. The frame on which elapsed
    // reaches the duration commits the deltas through EndTimedTransition; 0.5 s at 1/60 s per
    // frame ends on frame 30.
    const float t = transitionElapsed / transitionDuration;
    scaleNow = scaleDelta * t;
    positionNow = positionDelta * t;
    offsetNow = offsetDelta * t;
    // Equal opacities are left alone until the end, which sets opacityTo.
    if (opacityFrom != opacityTo) {
        opacity = opacityFrom > opacityTo ? opacityFrom - (opacityFrom - opacityTo) * t
                                          : opacityFrom + (opacityTo - opacityFrom) * t;
        SetOpacity(opacity);
    }
    transitionElapsed += step;
    if (transitionDuration <= transitionElapsed)
        EndTimedTransition();
    // Runs after a possible end, so on the final frame the text picks up the committed position.
    // During the slide, `position` itself does not move.
    if (textFromKey) {
        textPosition.x = position.x;
        textPosition.y = position.y;
    }
}

void UiSpriteItem::EndTimedTransition()
{
    transitionElapsed = 0;
    transitionDuration = 0;
    scale = scale + scaleDelta;
    position = position + positionDelta;
    offset = offset + offsetDelta;
    scaleNow = positionNow = offsetNow = {0, 0, 0};
    opacity = opacityTo;
    SetOpacity(opacityTo);
}

float UiSpriteItem::GetFocusWeight(float x, float y) const
{
    return visible && CanFocus() ? ComputeFocusWeight(x, y) : -1.0f;
}

float UiSpriteItem::ComputeFocusWeight(float x, float y) const
{
    if (!texture)
        return -1.0f;
    int32_t width = 0;
    int32_t height = 0;
    if (const c3DTexture* image = texture->Texture()) {
        const float4& box = texture->Coordinates();
        // Pixel size of the atlas region, rounded. Without an image it stays 0 and the quad is a
        // point.
        width = int32_t((box.z - box.x) * float(image->Desc().width) + 0.5f);
        height = int32_t((box.w - box.y) * float(image->Desc().height) + 0.5f);
    }
    // Dividing by 2560 and 1440, twice the 1280 x 720 layout, gives half the extent in layout
    // fractions. A 256 x 64 image at scale 1 has halves of 0.1 and 0.0444, and a point 0.015
    // beyond 0.1 on x weighs 1 - 0.1 = 0.9.
    const float halfX = float(width) * scale.x / 2560.0f;
    const float halfY = float(height) * scale.y / 1440.0f;
    const float dx = std::fabs(x - position.x);
    const float dy = std::fabs(y - position.y);
    float weight = 1.0f;
    if (dx > halfX)
        weight = 1.0f - (dx - halfX) * kFocusFalloff;
    if (dy > halfY)
        weight -= (dy - halfY) * kFocusFalloff;
    return weight;
}

void UiSpriteItem::SetOpacity(float value)
{
    EnsureText();
    appliedOpacity = value;
    // The value is clamped, then truncated: 0.5 gives 127. The red, green and blue bytes are kept.
    const uint32_t alpha = uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f);
    text->Color = (text->Color & 0x00ffffffu) | (alpha << 24);
    text->Dirty = true;
}

void UiSpriteItem::ResetTransitions()
{
    // Unlike `transitions`, `exitTransitions` is used without a null check here and in each loop
    // below, so it must hold no null.
    for (const std::shared_ptr<UiTransition>& transition : exitTransitions) {
        transition->active = false;
        transition->elapsed = 0;
        transition->Reset(*this);
    }
    for (const std::shared_ptr<UiTransition>& transition : transitions) {
        if (transition)
            transition->Reset(*this);
    }
}

void UiSpriteItem::UpdateTransitions(float dt)
{
    for (const std::shared_ptr<UiTransition>& transition : transitions) {
        if (transition)
            transition->Update(*this, dt);
    }
    for (const std::shared_ptr<UiTransition>& transition : exitTransitions)
        transition->Update(*this, dt);
}

void UiSpriteItem::StartExitTransitions()
{
    for (const std::shared_ptr<UiTransition>& transition : exitTransitions) {
        transition->elapsed = 0;
        transition->Reset(*this);
        transition->active = true;
    }
}

bool UiSpriteItem::ExitTransitionRunning() const
{
    for (const std::shared_ptr<UiTransition>& transition : exitTransitions) {
        if (transition->active)
            return true;
    }
    return false;
}

void UiSpriteItem::UpdateBehaviours(float dt)
{
    for (const std::shared_ptr<UiBehaviour>& behaviour : behaviours) {
        if (behaviour)
            behaviour->Update(*this, dt);
    }
}

void UiSpriteItem::StopBehaviours()
{
    for (const std::shared_ptr<UiBehaviour>& behaviour : behaviours) {
        if (behaviour)
            behaviour->Stop(*this);
    }
    // The list is cleared after every Stop, so each behaviour is stopped before the list drops it.
    behaviours.clear();
}
