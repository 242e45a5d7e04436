/*
 * Drives one-shot sprite item transitions frame by frame. Each Update adds dt to elapsed and takes
 * off the delay. While that time is below the duration, it sets the item's scale, position,
 * opacity or rotation. Otherwise it sets the end value, clears `active` and zeroes `elapsed`, so
 * setting `active` again runs it once more. SCALE and SLIDE share TransitionEasing. SLIDE and
 * CURVE place the item and its text as offsets from their home positions, so the homes must be set
 * before running. FADE and ROTATE step by a per-second rate fixed when they are built.
 * CreateTransition picks a kind by the hash of its word.
 */
#include "game/ui/items/ui_transition.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/game_math.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_item.h"

#include <algorithm>

namespace {

// Cubic 3x² - 2x³: 0 at 0, 0.5 at 0.5, 1 at 1, with zero slope at both ends.
float Smooth(float x)
{
    return (3.0f - 2.0f * x) * x * x;
}

float PerSecond(float amount, float duration)
{
    // Gives a rate of 0 for a duration of 0 or less, so no division by zero can produce inf or
    // NaN.
    return duration > 0.0f ? amount / duration : 0.0f;
}

// The item and its text, moved from their home positions.
void MoveFromHome(UiSpriteItem& item, const float3& moved)
{
    // Both positions are set from their homes, so repeated updates never add up and Reset can
    // return them exactly.
    item.position = item.homePosition + moved;
    item.textPosition = item.textHomePosition + moved;
}

}  // namespace

float TransitionEasing(float u, bool forward)
{
    // Forward uses the second half of the curve, rescaled to 0..1, so it starts steep and ends
    // flat. For example, u = 0.5 gives Smooth(0.75) = 0.84375, then (0.84375 - 0.5) * 2 = 0.6875.
    // Backward uses the first half, falling from 1 at u = 0 towards 0 as u nears 1.
    return forward ? (Smooth((u + 1.0f) / 2.0f) - 0.5f) * 2.0f : 1.0f - 2.0f * Smooth(u / 2.0f);
}

bool UiScaleTransition::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    // A zero start means "not yet taken", so a real start scale of (0, 0, 0) is replaced by the
    // item's scale on every run.
    if (LengthSq(start) == 0.0f)
        start = item.scale;
    elapsed += dt;
    // The clamp holds u at 0 while waiting, so during the delay the item already sits at the start
    // (forward) or at the target (backward).
    const float time = std::max(elapsed - delay, 0.0f);
    // A duration of 0 fails this test at once, so the end value is set without dividing by it.
    if (duration > time) {
        item.scale = start + (target - start) * TransitionEasing(time / duration, forward);
        return true;
    }
    // Backward ends at the start scale, since the easing runs from the target down to it.
    item.scale = forward ? target : start;
    active = false;
    // Zeroing `elapsed` lets a re-armed transition wait out its delay and run again from the
    // beginning.
    elapsed = 0;
    return false;
}

bool UiSlideTransition::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    elapsed += dt;
    // As in SCALE, the delay holds the item at the start offset: zero forward, the full distance
    // backward.
    const float time = std::max(elapsed - delay, 0.0f);
    if (duration > time) {
        MoveFromHome(item, distance * TransitionEasing(time / duration, forward));
        return true;
    }
    // The end offset is exact, whatever the easing gave on the last running frame.
    MoveFromHome(item, forward ? distance : float3{0, 0, 0});
    active = false;
    elapsed = 0;
    return false;
}

void UiSlideTransition::Reset(UiSpriteItem& item)
{
    // Reset only moves the item home and zeroes time; it leaves `active` as it is.
    MoveFromHome(item, {0, 0, 0});
    elapsed = 0;
}

UiFadeBehaviour::UiFadeBehaviour(float duration, bool forward, float delay)
    : UiTransition(duration, forward, delay), rate(PerSecond(1.0f, duration))
{
}

bool UiFadeBehaviour::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    elapsed += dt;
    // A negative time means the delay is still running; the item is left untouched and reported as
    // running.
    const float time = elapsed - delay;
    if (time < 0.0f)
        return true;
    if (duration > time) {
        // Only the part of this frame after the delay counts. With delay 0.5 and dt 0.25, the
        // frame where time reaches 0 adds nothing, and each later frame adds 0.25.
        const float change = std::min(dt, time) * rate;
        item.opacity += forward ? change : -change;
        // The stored opacity and the applied one both step by the same change. The applied value
        // starts from the item's appliedOpacity rather than from `opacity`.
        item.SetOpacity(item.appliedOpacity + (forward ? change : -change));
        return true;
    }
    const float end = forward ? 1.0f : 0.0f;
    // The end is set exactly, so float drift from the steps cannot leave the opacity just short of
    // 0 or 1.
    item.opacity = end;
    item.SetOpacity(end);
    elapsed = 0;
    active = false;
    return true;
}

void UiFadeBehaviour::Reset(UiSpriteItem& item)
{
    // Reset puts the opposite end of the fade: 0 before fading in, 1 before fading out.
    const float start = forward ? 0.0f : 1.0f;
    item.opacity = start;
    item.SetOpacity(start);
}

UiRotateTransition::UiRotateTransition(float turns, float duration, bool forward, float delay)
    : UiTransition(duration, forward, delay), rate(PerSecond(turns, duration))
{
}

bool UiRotateTransition::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    // The test is made before elapsed advances. The frame that crosses the duration still sets an
    // angle, and the identity comes on the next update. With a duration of 0, the first update
    // already gives the identity. The delay is not used.
    if (duration > elapsed) {
        elapsed += dt;
        // Turns per second times seconds gives turns; times 2π gives radians. For example, 1 turn
        // over 2 s after 0.5 s gives π/2.
        const float angle = rate * elapsed * TWO_PI;
        item.rotation = RotationFromAxisAngle(kAxisZ, forward ? angle : -angle);
        return true;
    }
    item.rotation = kRotation3Identity;
    elapsed = 0;
    active = false;
    return false;
}

void UiRotateTransition::Reset(UiSpriteItem& item)
{
    item.rotation = kRotation3Identity;
}

UiCurveTransition::UiCurveTransition(const float3& control, const float3& end, float duration, bool forward,
                                     float delay)
    : UiTransition(duration, forward, delay), m_curve(std::make_shared<QuadraticBezierCurve>())
{
    const float3 home{0, 0, 0};
    // The points are offsets from home. Backward reverses them, so the follower always runs from
    // the first point and Evaluate(0) is where the run starts.
    m_curve->points = forward ? std::vector<float3>{home, control, end} : std::vector<float3>{end, control, home};
    // The follower is set to cover the whole curve in `duration`.
    m_follower.SetCurve(m_curve, duration);
}

void UiCurveTransition::Reset(UiSpriteItem& item)
{
    m_follower.SetElapsed(0);
    elapsed = 0;
    // Evaluate(0) is the first point: home forward, home + end backward.
    MoveFromHome(item, m_curve->Evaluate(0));
}

bool UiCurveTransition::Update(UiSpriteItem& item, float dt)
{
    if (!active)
        return false;
    elapsed += dt;
    const float time = elapsed - delay;
    if (time < 0.0f)
        return true;
    float3 moved;
    // As in FADE, only the part of this frame after the delay advances the follower.
    const CurveFollower::Progress progress = m_follower.Advance(std::min(dt, time), moved);
    MoveFromHome(item, moved);
    if (progress != CurveFollower::kArrived)
        return true;
    // Rewinding the follower makes a re-armed curve run the whole way again instead of staying
    // arrived.
    m_follower.SetElapsed(0);
    active = false;
    elapsed = 0;
    return false;
}

std::shared_ptr<UiTransition> CreateTransition(const char* kind, const float3& vector, float duration, bool forward,
                                               float delay)
{
    // Words are compared by hash, so only the exact upper-case words match; "scale" gives null.
    const uint32_t id = StringHash(kind);
    if (id == kScaleId)
        return std::make_shared<UiScaleTransition>(vector, duration, forward, delay);
    if (id == kSlideId)
        return std::make_shared<UiSlideTransition>(vector, duration, forward, delay);
    if (id == kFadeId)
        return std::make_shared<UiFadeBehaviour>(duration, forward, delay);
    if (id == kRotateId)
        return std::make_shared<UiRotateTransition>(vector.z, duration, forward, delay);
    // No branch here builds a UiCurveTransition.
    return nullptr;
}
