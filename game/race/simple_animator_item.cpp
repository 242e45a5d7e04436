/*
 * Implements the speed ramp and node update shared by every animator item, and the three motions
 * built on it: a turning angle, a sine phase along an axis, and both at once. Start converts the
 * template's degree values to radians, draws an optional top-speed spread, finds the node and
 * captures its base pose. Update then ramps Speed through the motion states, lets the subclass
 * advance its angle or phase through Advance, and writes Pose() to the node. Each subclass reads
 * its own template by downcasting Template(), and its Pose depends on the LocalMatrixBase that
 * Start sets.
 */
#include "game/race/simple_animator_item.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "game/ui/state/run_report.h"

#include <cmath>
#include <numbers>

BRISOLT_REGISTER_CLASS(ecRotationType);
BRISOLT_REGISTER_CLASS(ecAxis);
// cSimpleAnimatorItem has pure virtual members, so it cannot be instantiated; it and the shared
// template base are registered without a factory.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSimpleAnimatorItemBase);
BRISOLT_REGISTER_CLASS(cSimpleRotatorBase);
BRISOLT_REGISTER_CLASS(cSimpleMoverBase);
BRISOLT_REGISTER_CLASS(cSimpleMoverRotatorBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSimpleAnimatorItem);
BRISOLT_REGISTER_CLASS(cSimpleRotator);
BRISOLT_REGISTER_CLASS(cSimpleMover);
BRISOLT_REGISTER_CLASS(cSimpleMoverRotator);

namespace {

// Converts degrees to radians (pi / 180); templates are authored in degrees and all run-time
// angles and speeds are radians.
constexpr float kDegrees = 0.017453292f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
// A spread range at or below this counts as none, so 0.01 gives exactly MaxSpeed while 0.02 draws
// a spread.
constexpr float kNoSpread = 0.01f;
constexpr const char* kDistanceHelp = "meters or degree";

// Values are numbered 0, 1, 2 in the order the names are given, so the name order must match the
// case numbers in SimpleAnimatorRotation and SimpleAnimatorTranslation.
void AddNames(cAttributeEnumItem& enumeration, std::initializer_list<const char16_t*> names)
{
    int32_t value = 0;
    for (const char16_t* name : names) {
        enumeration.AddValue(value++);
        enumeration.AddName(name);
    }
}

// Identity with column 3 set to the offset, which makes a pure translation.
mat4x3 TranslationBy(const float3& offset)
{
    mat4x3 m = kMat4x3Identity;
    Mat4x3SetColumn(m, 3, offset);
    return m;
}

}  // namespace

void ecRotationType::Fill(cObject*) { AddNames(*this, {u"YAW", u"PITCH", u"ROLL"}); }
void ecAxis::Fill(cObject*) { AddNames(*this, {u"X axis", u"Y axis", u"Z axis"}); }

void cSimpleAnimatorItemBase::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleAnimatorItemBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("NodeName", &C::NodeName);
    declare.Add<cPropertyFloat>("MaxSpeed", &C::MaxSpeed).Help(kDistanceHelp);
    declare.Add<cPropertyFloat>("Acceleration", &C::Acceleration).Help(kDistanceHelp);
    declare.Add<cPropertyFloat>("Deceleration", &C::Deceleration).Help(kDistanceHelp);
    declare.Add<cPropertyFloat>("RandomMaxSpeedRange", &C::RandomMaxSpeedRange).Help(kDistanceHelp);
    declare.Add<cPropertyBool>("RandomStart", &C::RandomStart);
    declare.Add<cPropertyBool>("Revert", &C::Revert);
    declare.Add<cPropertyFloat3>("Offset", &C::Offset);
}

void cSimpleRotatorBase::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleRotatorBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("StartOffset", &C::StartOffset).Help("degree");
    declare.Add<cPropertyEnum>("RotationType", &C::RotationType).Attribute<ecRotationType>();
}

void cSimpleMoverBase::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleMoverBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("StartOffset", &C::StartOffset).Help("degree");
    declare.Add<cPropertyFloat>("Amplitude", &C::Amplitude);
    declare.Add<cPropertyEnum>("AxisType", &C::AxisType).Attribute<ecAxis>();
}

void cSimpleMoverRotatorBase::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleMoverRotatorBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("StartOffset", &C::StartOffset).Help("degree");
    declare.Add<cPropertyFloat>("RotateStartOffset", &C::RotateStartOffset).Help("degree");
    declare.Add<cPropertyFloat>("Amplitude", &C::Amplitude);
    declare.Add<cPropertyEnum>("AxisType", &C::AxisType).Attribute<ecAxis>();
    declare.Add<cPropertyEnum>("RotationType", &C::RotationType).Attribute<ecRotationType>();
    declare.Add<cPropertyFloat>("MaxRotationSpeed", &C::MaxRotationSpeed);
}

void cSimpleAnimatorItem::DeclareProperties(cClassRecord& record)
{
    using C = cSimpleAnimatorItem;
    cPropertyDeclaration declare(record.Properties());
    // Goes through the accessor pair, so writing the property also moves the motion state through
    // SetEnabled.
    declare.Add<cPropertyBool>("Enabled", &C::GetEnabled, &C::SetEnabled);
    declare.Add<cPropertyFloat>("Speed", &C::Speed).Help("degree");
    declare.Add<cPropertyWPtr>("Manager", &C::Manager).Attribute<cAttributeClass>("cSimpleAnimator", kPropAttrReferencedClass);
    declare.Add<cPropertyMat4x3>("LocalMatrixBase", &C::LocalMatrixBase);
}

// m_enabled is stored even when the state does not change, because Start reads it. Enabling an
// item that is at top speed or speeding up, or disabling one that is stopped or slowing, leaves
// the state as it is.
void cSimpleAnimatorItem::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled && (m_state == kStopped || m_state == kSlowingDown))
        m_state = kSpeedingUp;
    else if (!enabled && (m_state == kAtTopSpeed || m_state == kSpeedingUp))
        m_state = kSlowingDown;
}

float cSimpleAnimatorItem::Uniform(cRandom* random)
{
    // The top bit of Next() is dropped and the value is scaled by 2^-31, so any value below 2^31
    // maps into [0, 1). With no generator every draw is 0, which gives start angle 0 and spread
    // -range when the range is above 0.01.
    return random != nullptr ? float(random->Next() >> 1) * 0x1p-31f : 0.0f;
}

c3DNode* cSimpleAnimatorItem::Node() const
{
    return static_cast<c3DNode*>(m_node.Get());
}

void cSimpleAnimatorItem::FindNode(cEntity* entity)
{
    c3DNode* root = entity != nullptr ? entity->GetModelNode() : nullptr;
    // m_node is replaced on every call, so a later BindNode can pick up a node that did not exist
    // at Start.
    m_node = c3DNode::FindByName(root, Template().NodeName);
}

void cSimpleAnimatorItem::Start(cEntity* entity, cRandom* random)
{
    const cSimpleAnimatorItemBase& base = Template();
    // StartMotion draws from random before the spread does; swapping them changes which values a
    // seeded generator gives to each.
    StartMotion(random);
    const float range = base.RandomMaxSpeedRange;
    // Spread lies in [-range, range). With MaxSpeed 10, range 3 and a draw of 0.25: 0.25 * 6 - 3 =
    // -1.5, so the top speed is 8.5 degrees per second, stored as about 0.148 rad/s.
    const float spread = range > kNoSpread ? Uniform(random) * 2.0f * range - range : 0.0f;
    m_topSpeed = (base.MaxSpeed + spread) * kDegrees;
    m_acceleration = base.Acceleration * kDegrees;
    m_deceleration = base.Deceleration * kDegrees;
    FindNode(entity);
    const c3DNode* node = Node();
    // The base pose comes from the node's local matrix, else from the entity's world matrix, else
    // from the identity.
    const mat4x3 pose = node != nullptr ? node->LocalMatrix() : entity != nullptr ? entity->GetWorldMatrix() : kMat4x3Identity;
    LocalMatrixBase = Mat4x3Multiply(pose, TranslationBy(base.Offset));
    // An enabled item skips the ramp and starts at full speed. A disabled item keeps its current
    // state, which is stopped for a new item.
    if (m_enabled) {
        m_state = kAtTopSpeed;
        Speed = m_topSpeed;
    }
}

void cSimpleAnimatorItem::BindNode(cEntity* entity)
{
    FindNode(entity);
    if (c3DNode* node = Node())
        node->SetLocalMatrix(Pose());
}

// With acceleration 5 and steps of 0.1 s, each step adds 0.5 degrees per second. From 5, eleven
// steps reach 10.5, which is clamped to a top speed of 10.
void cSimpleAnimatorItem::Update(float seconds)
{
    if (m_state == kSpeedingUp) {
        Speed += m_acceleration * seconds;
        if (Speed >= m_topSpeed) {
            m_state = kAtTopSpeed;
            Speed = m_topSpeed;
        }
    } else if (m_state == kSlowingDown) {
        Speed -= m_deceleration * seconds;
        if (Speed <= 0.0f) {
            m_state = kStopped;
            Speed = 0.0f;
        }
    }
    // A stopped item neither advances nor writes its node, so the node keeps its last pose.
    if (m_state == kStopped)
        return;
    AdvanceMotion(seconds);
    c3DNode* node = Node();
    // Without a node the angle or phase still advances, so a node bound later resumes from the
    // current value.
    if (node == nullptr)
        return;
    node->SetLocalMatrix(Pose());
    // m_reportedMoving is never cleared, so the report is made once per item even across stops and
    // restarts.
    if (!m_reportedMoving) {
        m_reportedMoving = true;
        ReportRun("race animator: %s %s moves", Kind(), Template().NodeName.CStr());
    }
}

void cSimpleAnimatorItem::Advance(float& angle, float speed, float seconds) const
{
    const float step = speed * seconds;
    // Angles fall by default and rise with Revert. fmod keeps the dividend's sign, so the result
    // lies in (-2pi, 2pi) before it is folded. Example: -90 minus 135 gives -225 degrees; fmod
    // leaves it unchanged, and adding 360 gives 135.
    angle = std::fmod(Template().Revert ? angle + step : angle - step, kTwoPi);
    if (angle < -kPi)
        angle += kTwoPi;
    else if (angle > kPi)
        angle -= kTwoPi;
}

mat4x3 SimpleAnimatorRotation(int32_t rotationType, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Yaw leaves y unchanged, pitch leaves x and roll leaves z. Any other type gives the identity,
    // so no rotation.
    switch (rotationType) {
    case 0: return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}}};
    case 1: return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}}};
    case 2: return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}}};
    default: return kMat4x3Identity;
    }
}

mat4x3 SimpleAnimatorTranslation(int32_t axis, float amplitude, float phase)
{
    mat4x3 m = kMat4x3Identity;
    // Only axes 0 to 2 write a translation, into row axis, column 3. Amplitude 2 at phase 90
    // degrees gives 2; an out-of-range axis leaves the identity.
    if (axis >= 0 && axis <= 2)
        m.m[axis][3] = amplitude * std::sin(phase);
    return m;
}

void cSimpleRotator::StartMotion(cRandom* random)
{
    const auto& base = static_cast<const cSimpleRotatorBase&>(Template());
    // A random start draws uniformly in [0, 2pi) and ignores StartOffset.
    m_angle = base.RandomStart ? Uniform(random) * kTwoPi : base.StartOffset * kDegrees;
}

void cSimpleRotator::AdvanceMotion(float seconds) { Advance(m_angle, Speed, seconds); }

mat4x3 cSimpleRotator::Pose() const
{
    const auto& base = static_cast<const cSimpleRotatorBase&>(Template());
    // The rotation is multiplied after LocalMatrixBase, so it turns the node about its own
    // base-pose axes, offset included.
    return Mat4x3Multiply(LocalMatrixBase, SimpleAnimatorRotation(base.RotationType, m_angle));
}

void cSimpleMover::StartMotion(cRandom* random)
{
    const auto& base = static_cast<const cSimpleMoverBase&>(Template());
    m_phase = base.RandomStart ? Uniform(random) * kTwoPi : base.StartOffset * kDegrees;
}

void cSimpleMover::AdvanceMotion(float seconds) { Advance(m_phase, Speed, seconds); }

mat4x3 cSimpleMover::Pose() const
{
    const auto& base = static_cast<const cSimpleMoverBase&>(Template());
    return Mat4x3Multiply(LocalMatrixBase, SimpleAnimatorTranslation(base.AxisType, base.Amplitude, m_phase));
}

void cSimpleMoverRotator::StartMotion(cRandom* random)
{
    const auto& base = static_cast<const cSimpleMoverRotatorBase&>(Template());
    // Phase and angle take separate draws, phase first, so with RandomStart they are independent.
    m_phase = base.RandomStart ? Uniform(random) * kTwoPi : base.StartOffset * kDegrees;
    m_angle = base.RandomStart ? Uniform(random) * kTwoPi : base.RotateStartOffset * kDegrees;
    // The rotation speed is fixed and never ramps. Speed's ramp governs only the phase, while
    // Update's stopped check halts both.
    m_rotationSpeed = base.MaxRotationSpeed * kDegrees;
}

void cSimpleMoverRotator::AdvanceMotion(float seconds)
{
    Advance(m_phase, Speed, seconds);
    Advance(m_angle, m_rotationSpeed, seconds);
}

mat4x3 cSimpleMoverRotator::Pose() const
{
    const auto& base = static_cast<const cSimpleMoverRotatorBase&>(Template());
    // The translation sits on the other side of LocalMatrixBase than in cSimpleMover, so the two
    // movers oscillate in different frames. Swapping the order changes which frame the axis refers
    // to.
    const mat4x3 moved = Mat4x3Multiply(SimpleAnimatorTranslation(base.AxisType, base.Amplitude, m_phase), LocalMatrixBase);
    return Mat4x3Multiply(moved, SimpleAnimatorRotation(base.RotationType, m_angle));
}
