#pragma once
// Simple animator items: one named scene node of an entity's model moved every frame by a
// rotation about one axis (rotator), a sine oscillation along one axis (mover), or both
// (mover-rotator), speeding up to a top speed when switched on and slowing to a stop when
// switched off. Templates (the ...Base classes) hold the authored values; the run-time items
// are made from them per entity and driven by the entity's simple animator
// (simple_animator.h). Speeds are degrees per second in the templates, radians at run time.
//
// Motion states: 0 stopped, 1 speeding up, 2 slowing down, 3 at top speed. Start puts an enabled
// item at top speed; SetEnabled(true) speeds a stopped or slowing item up, SetEnabled(false)
// slows a moving one down. An item whose node is not found integrates its speed and moves
// nothing. The first time an item moves its node the run report says so, once per item:
// "race animator: mover vane moves". Main thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/base.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"

#include <cstdint>

class c3DNode;
class cEntity;
class cRandom;

// 0 "YAW", 1 "PITCH", 2 "ROLL".
class ecRotationType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecRotationType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// 0 "X axis", 1 "Y axis", 2 "Z axis".
class ecAxis : public cAttributeEnumItem {
    BRISOLT_CLASS(ecAxis, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cSimpleAnimatorItemBase : public cBase {
    BRISOLT_CLASS(cSimpleAnimatorItemBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cString NodeName;
    float MaxSpeed = 10.0f;              // degrees per second
    float Acceleration = 5.0f;           // degrees per second squared
    float Deceleration = 5.0f;
    float RandomMaxSpeedRange = 3.0f;    // a spread in [-range, range) added at start above 0.01
    bool RandomStart = false;            // random start angle and phase instead of the offsets
    bool Revert = false;                 // the angle and phase grow instead of falling
    float3 Offset = {};                  // added to the node's base pose, in the node's frame
};

class cSimpleRotatorBase : public cSimpleAnimatorItemBase {
    BRISOLT_CLASS(cSimpleRotatorBase, cSimpleAnimatorItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    float StartOffset = 0.0f;   // start angle, degrees
    int32_t RotationType = 1;
};

class cSimpleMoverBase : public cSimpleAnimatorItemBase {
    BRISOLT_CLASS(cSimpleMoverBase, cSimpleAnimatorItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    float StartOffset = 0.0f;   // start phase, degrees
    float Amplitude = 2.0f;     // half the travel, metres
    int32_t AxisType = 0;
};

class cSimpleMoverRotatorBase : public cSimpleAnimatorItemBase {
    BRISOLT_CLASS(cSimpleMoverRotatorBase, cSimpleAnimatorItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    float StartOffset = 0.0f;         // start phase, degrees
    float RotateStartOffset = 0.0f;   // start angle, degrees
    float Amplitude = 2.0f;
    int32_t AxisType = 0;
    int32_t RotationType = 1;
    float MaxRotationSpeed = 5.0f;    // degrees per second
};

class cSimpleAnimatorItem : public cDeed {
    BRISOLT_CLASS(cSimpleAnimatorItem, cDeed);

public:
    enum MotionState : int32_t { kStopped = 0, kSpeedingUp = 1, kSlowingDown = 2, kAtTopSpeed = 3 };

    static void DeclareProperties(cClassRecord& record);

    bool GetEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    // The start values, the node found under the entity's scene node and its base pose; `random`
    // draws the random start and spread (none: 0).
    virtual void Start(cEntity* entity, cRandom* random);
    // Finds the node again and applies the current pose once.
    virtual void BindNode(cEntity* entity);
    virtual void Update(float seconds);

    MotionState State() const { return m_state; }
    float TopSpeed() const { return m_topSpeed; }
    c3DNode* Node() const;

    float Speed = 0.0f;                       // radians per second
    cWPtr Manager;                            // the owning cSimpleAnimator
    mat4x3 LocalMatrixBase = kMat4x3Identity;

protected:
    const cSimpleAnimatorItemBase& Template() const { return *static_cast<const cSimpleAnimatorItemBase*>(Base()); }
    // The motion's signed step of `speed` over `seconds`, added to `angle` kept in [-pi, pi].
    void Advance(float& angle, float speed, float seconds) const;
    // The item's own start values and pose.
    virtual void StartMotion(cRandom* random) = 0;
    virtual void AdvanceMotion(float seconds) = 0;
    virtual mat4x3 Pose() const = 0;
    // "rotator", "mover" or "mover-rotator", for the run report.
    virtual const char* Kind() const = 0;

    static float Uniform(cRandom* random);

private:
    void FindNode(cEntity* entity);

    bool m_enabled = true;
    bool m_reportedMoving = false;
    MotionState m_state = kStopped;
    cWPtr m_node;
    float m_topSpeed = 0.0f;
    float m_acceleration = 0.0f;
    float m_deceleration = 0.0f;
};

class cSimpleRotator : public cSimpleAnimatorItem {
    BRISOLT_CLASS(cSimpleRotator, cSimpleAnimatorItem);

public:
    float Angle() const { return m_angle; }

protected:
    void StartMotion(cRandom* random) override;
    void AdvanceMotion(float seconds) override;
    mat4x3 Pose() const override;
    const char* Kind() const override { return "rotator"; }

private:
    float m_angle = 0.0f;
};

class cSimpleMover : public cSimpleAnimatorItem {
    BRISOLT_CLASS(cSimpleMover, cSimpleAnimatorItem);

public:
    float Phase() const { return m_phase; }

protected:
    void StartMotion(cRandom* random) override;
    void AdvanceMotion(float seconds) override;
    mat4x3 Pose() const override;
    const char* Kind() const override { return "mover"; }

private:
    float m_phase = 0.0f;
};

class cSimpleMoverRotator : public cSimpleAnimatorItem {
    BRISOLT_CLASS(cSimpleMoverRotator, cSimpleAnimatorItem);

protected:
    void StartMotion(cRandom* random) override;
    void AdvanceMotion(float seconds) override;
    mat4x3 Pose() const override;
    const char* Kind() const override { return "mover-rotator"; }

private:
    float m_phase = 0.0f;
    float m_angle = 0.0f;
    float m_rotationSpeed = 0.0f;
};

// The rotation about the axis of the rotation type (0 yaw, 1 pitch, 2 roll) by the angle.
mat4x3 SimpleAnimatorRotation(int32_t rotationType, float angle);
// Amplitude x sin(phase) along the axis (0 x, 1 y, 2 z); none for another axis.
mat4x3 SimpleAnimatorTranslation(int32_t axis, float amplitude, float phase);
