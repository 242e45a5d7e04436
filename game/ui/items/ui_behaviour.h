#pragma once
// Looping animations of sprite items: a behaviour runs while it is in its item's behaviour list
// (PULSING swells and shrinks the scale, FLASHING ramps the opacity up and down, ROTATING spins
// the item about the screen normal); a highlighter is the one animation a button runs while it
// is selected (PULSE, FLASH). Times are seconds of frame time; `time` and `elapsed` grow without
// bound. A period of 0 gives a rate of 0: PULSING and ROTATING stand still, FLASHING snaps to
// the other end on every update.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <memory>

class UiSpriteItem;

class UiBehaviour {
public:
    explicit UiBehaviour(float period);
    virtual ~UiBehaviour() = default;

    // Advances the animation by dt and writes the item; false (nothing changed) when inactive.
    virtual bool Update(UiSpriteItem& item, float dt) = 0;
    // Called when the item's behaviour list is emptied.
    virtual void Stop(UiSpriteItem&) {}

    float period;
    bool active = true;
    float elapsed = 0;
    float rate;     // 1 / period; 0 for a period of 0
};

// FLASHING: the opacity ramps by `rate` per second for a period, then snaps to 1 (rising) or 0
// and turns.
class UiFlashBehaviour : public UiBehaviour {
public:
    explicit UiFlashBehaviour(float period) : UiBehaviour(period) {}
    bool Update(UiSpriteItem& item, float dt) override;

    bool rising = true;

protected:
    // Whether the ramp also moves the applied opacity (the text's alpha).
    virtual bool RampsText() const { return true; }
    // At the end of a period, before the direction turns: the snap to 1 (rising) or 0.
    virtual void EndPeriod(UiSpriteItem& item);
};

// PULSING: scale = 1 + amplitude sin(rate time pi), through (1, 1, 1) every period.
class UiPulseBehaviour : public UiBehaviour {
public:
    UiPulseBehaviour(const float3& amplitude, float period) : UiBehaviour(period), amplitude(amplitude) {}
    bool Update(UiSpriteItem& item, float dt) override;
    // Puts the scale back to (1, 1, 1).
    void Stop(UiSpriteItem& item) override;

    float3 amplitude;
    float time = 0;
};

// ROTATING: one turn per |period| about the screen normal, negative periods the other way.
class UiRotateBehaviour : public UiBehaviour {
public:
    explicit UiRotateBehaviour(float period) : UiBehaviour(period) {}
    bool Update(UiSpriteItem& item, float dt) override;

    float time = 0;
};

// PULSE: the pulse of a selected button.
class UiPulseHighlighter : public UiPulseBehaviour {
public:
    using UiPulseBehaviour::UiPulseBehaviour;

    bool textToo = true;
};

// FLASH: the ramp of FLASHING without the snaps, so the opacity freezes where it is when the
// button loses the selection; the text fades with the quad only with `textToo`.
class UiFlashHighlighter : public UiFlashBehaviour {
public:
    UiFlashHighlighter(float period, bool textToo) : UiFlashBehaviour(period), textToo(textToo) {}

    bool textToo;

protected:
    bool RampsText() const override { return textToo; }
    void EndPeriod(UiSpriteItem&) override {}
};

// The behaviour of a kind word ("PULSING", "FLASHING", "ROTATING"); null for any other word.
std::shared_ptr<UiBehaviour> CreateBehaviour(const char* kind, const float3& vector, float period);
// The highlighter of a kind word ("PULSE", "FLASH"); null for any other word.
std::shared_ptr<UiBehaviour> CreateHighlighter(const char* kind, const float3& vector, float period, bool textToo);
