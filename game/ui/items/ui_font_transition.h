#pragma once
// One-shot transitions of font items, linear and without delay: FADE ramps the opacity by
// 1 / duration per second to exactly 1 (forward) or 0, SLIDE moves the item by the distance from
// its home position. A duration of 0 (or less) jumps to the end on the first update.

#include "engine/core/math/vector.h"

#include <memory>

class UiFontItem;

class UiFontTransition {
public:
    UiFontTransition(float duration, bool forward) : duration(duration), forward(forward) {}
    virtual ~UiFontTransition() = default;

    virtual void Reset(UiFontItem& item) = 0;
    // Advances by dt; true while the transition runs (FADE: also in the update that ends it).
    virtual bool Update(UiFontItem& item, float dt) = 0;

    float duration;
    bool forward;
    bool active = true;
    float elapsed = 0;
};

class UiFontFadeTransition : public UiFontTransition {
public:
    UiFontFadeTransition(float duration, bool forward);
    void Reset(UiFontItem& item) override;
    bool Update(UiFontItem& item, float dt) override;

    float rate;     // 1 / duration; 0 for a duration of 0
};

class UiFontSlideTransition : public UiFontTransition {
public:
    UiFontSlideTransition(const float3& distance, float duration, bool forward);
    void Reset(UiFontItem& item) override;
    bool Update(UiFontItem& item, float dt) override;

    float3 distance;
    float3 velocity;    // distance / duration; 0 for a duration of 0
};

// "SLIDE" by the vector or "FADE"; null for any other word.
std::shared_ptr<UiFontTransition> CreateFontTransition(const char* kind, const float3& vector, float duration,
                                                       bool forward);
