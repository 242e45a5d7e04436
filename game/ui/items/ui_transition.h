#pragma once
// One-shot transitions of sprite items: SCALE, SLIDE, FADE and ROTATE move an item once (after
// an optional delay) and then stay ended (`active` clear) in its list until it is emptied.
// `forward` runs towards the target, clear runs back from it. A duration of 0 (or less) jumps to
// the end on the first update after the delay.
//
// SCALE and SLIDE ease with s(x) = (3 - 2x) x x for u = time after the delay / duration:
// forward e = 2 (s((u + 1) / 2) - 0.5), fast at first; backward e = 1 - 2 s(u / 2), the forward
// curve run backwards in time.

#include "engine/core/math/vector.h"
#include "game/ui/base/quadratic_bezier_curve.h"

#include <memory>

class UiSpriteItem;

class UiTransition {
public:
    UiTransition(float duration, bool forward, float delay) : duration(duration), forward(forward), delay(delay) {}
    virtual ~UiTransition() = default;

    // Puts the item at once where the transition starts or ends, as each kind says.
    virtual void Reset(UiSpriteItem&) {}
    // Advances by dt; true while the transition runs or waits.
    virtual bool Update(UiSpriteItem& item, float dt) = 0;

    float duration;
    bool forward;
    bool active = true;
    float elapsed = 0;
    float delay;
};

// The eased share e (0..1) of a SCALE or SLIDE at u (0 <= u < 1).
float TransitionEasing(float u, bool forward);

// SCALE: from the start scale (the item's scale on the first update when stored as 0, 0, 0) to
// the target; the start stays stored for a later run.
class UiScaleTransition : public UiTransition {
public:
    UiScaleTransition(const float3& target, float duration, bool forward, float delay)
        : UiTransition(duration, forward, delay), target(target)
    {
    }
    bool Update(UiSpriteItem& item, float dt) override;

    float3 start{0, 0, 0};
    float3 target;
};

// SLIDE: the item and its text move by the distance from their home positions.
class UiSlideTransition : public UiTransition {
public:
    UiSlideTransition(const float3& distance, float duration, bool forward, float delay)
        : UiTransition(duration, forward, delay), distance(distance)
    {
    }
    void Reset(UiSpriteItem& item) override;
    bool Update(UiSpriteItem& item, float dt) override;

    float3 distance;
};

// FADE: the opacity rises (forward) or falls by 1 / duration per second after the delay and
// ends at exactly 1 or 0.
class UiFadeBehaviour : public UiTransition {
public:
    UiFadeBehaviour(float duration, bool forward, float delay);
    void Reset(UiSpriteItem& item) override;
    bool Update(UiSpriteItem& item, float dt) override;

    float rate;     // 1 / duration; 0 for a duration of 0
};

// ROTATE: `turns` turns over the duration about the screen normal (negative angles backward),
// starting at once, ending at the identity.
class UiRotateTransition : public UiTransition {
public:
    UiRotateTransition(float turns, float duration, bool forward, float delay);
    void Reset(UiSpriteItem& item) override;
    bool Update(UiSpriteItem& item, float dt) override;

    float rate;     // turns / duration; 0 for a duration of 0
};

// CURVE: the item and its text move along the quadratic Bezier curve from their home positions
// through home + control to home + end (forward), or back along it from home + end to home,
// over the duration after the delay, at the curve follower's even pace in the curve's parameter.
class UiCurveTransition : public UiTransition {
public:
    UiCurveTransition(const float3& control, const float3& end, float duration, bool forward, float delay);
    // Puts the item and its text where the curve starts.
    void Reset(UiSpriteItem& item) override;
    bool Update(UiSpriteItem& item, float dt) override;

private:
    std::shared_ptr<QuadraticBezierCurve> m_curve;     // the offsets from home, in the order run
    CurveFollower m_follower;
};

// The transition of a kind word ("SCALE" to the vector, "SLIDE" by the vector, "FADE", "ROTATE"
// by vector.z turns); null for any other word.
std::shared_ptr<UiTransition> CreateTransition(const char* kind, const float3& vector, float duration, bool forward,
                                               float delay);
