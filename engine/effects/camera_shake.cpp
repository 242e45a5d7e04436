/*
 * Camera-shake template and run-time item. The template holds the range, the fade flag, the
 * strength curve, the loop flag and the pivot offset. Each Step advances Time, then wraps it or
 * finishes at the curve's last key. Step then turns the curve value and the squared camera
 * distance into Strength. Update hands that Strength for the game camera to the cCameraShakeSSE in
 * slot 0 of the effect server. OnMatrixChanged keeps Pivot at LocalPos transformed by the effect's
 * matrix, so Step measures distance from the current pivot.
 */
#include "engine/effects/camera_shake.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/effects/camera_shake_sse.h"
#include "engine/effects/effect_server.h"
#include "engine/platform/main_target/main_target.h"

BRISOLT_REGISTER_CLASS(cCameraShakeBase);
BRISOLT_REGISTER_CLASS(cCameraShake);

namespace {

constexpr float kDaySeconds = 86400.0f;

}  // namespace

void cCameraShakeBase::DeclareProperties(cClassRecord& record)
{
    using C = cCameraShakeBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Range", &C::Range).Help("Range of camera shake").Range(0.01, 1000000);
    declare.Add<cPropertyBool>("FadeOnRange", &C::FadeOnRange)
        .Help("Fade shake out as camera range from effect pivot increases");
    declare.Add<cPropertySplineArrayFloat>("StrengthCurve", &C::StrengthCurve)
        .Help("Strength of camera shake during its lifetime");
    declare.Add<cPropertyBool>("LoopCurve", &C::LoopCurve).Help("Loop curve infinitely");
    declare.Add<cPropertyFloat3>("LocalPos", &C::LocalPos)
        .Help("Local position of camera shake pivot relative to effect pivot");
}

cCameraShakeBase::cCameraShakeBase()
{
    // Two default keys give a new template a non-empty curve, which Validate requires.
    StrengthCurve.PushBack(cSplineKeyFloat{0.0f, 1.0f, 0.0f});
    StrengthCurve.PushBack(cSplineKeyFloat{1.0f, 0.0f, 0.0f});
}

bool cCameraShakeBase::Validate(cString& problems) const
{
    if (StrengthCurve.Count() == 0) {
        problems.AppendCStr("strength curve is empty. ");
        return false;
    }
    return true;
}

float cCameraShakeBase::GetDuration(bool preview) const
{
    // Outside preview a looping curve reports a day, so cEffectItem::Init gives the item 5,184,000
    // LifeFrames and Tick does not end it. Preview, a non-looping curve or an empty curve gets
    // EndTime.
    return preview || !LoopCurve || StrengthCurve.Count() == 0 ? EndTime() : kDaySeconds;
}

void cCameraShake::Init()
{
    cEffectItem::Init();
    Time = 0.0f;
    Strength = 0.0f;
}

void cCameraShake::Step(int32_t)
{
    const cCameraShakeBase* base = Template();
    Time += 1.0f / 60.0f;
    if (Time >= base->EndTime()) {
        // Looping needs a positive EndTime. With an empty curve or a last key at 0, resetting to 0
        // would hit the end again on every step, so the item finishes instead.
        if (base->LoopCurve && base->EndTime() > 0.0f) {
            Time = 0.0f;
        } else {
            Finished = true;
            Strength = 0.0f;
            return;
        }
    }
    const cEffect* effect = Effect();
    // CameraValid is set by cEffect::ComputeVisibility. Without a camera the shake is silent this
    // frame, but the item keeps running.
    if (effect == nullptr || !effect->CameraValid) {
        Strength = 0.0f;
        return;
    }
    const float s = base->StrengthCurve.Evaluate(Time);
    const float rangeSq = base->Range * base->Range;
    const float d = LengthSq(Pivot - effect->CameraPosition);
    // Example: Range 100 gives rangeSq 10000. A camera 50 units from the pivot gives d 2500, so
    // with FadeOnRange Strength is 0.75 times the curve value. At 100 units or more it is 0.
    if (d >= rangeSq) {
        Strength = 0.0f;
    } else {
        Strength = base->FadeOnRange ? (1.0f - d / rangeSq) * s : s;
    }
}

void cCameraShake::Update()
{
    const cEffectServer* server = cEffectServer::Instance();
    cScreenSpaceEffect* target = server != nullptr ? server->ScreenSpaceEffect(0) : nullptr;
    const cMainTarget* main = cMainTarget::Instance();
    // The strength reaches the shake only if slot 0 holds a cCameraShakeSSE and a main target
    // exists; otherwise it is dropped for this frame.
    if (target != nullptr && target->IsA(cCameraShakeSSE::Class()) && main != nullptr) {
        static_cast<cCameraShakeSSE*>(target)->AddStrength(main->GameCamera(), Strength);
    }
}

bool cCameraShake::IsLooping() const
{
    // Finishing, set through Finish when the effect stops, ends looping even for a looping curve.
    return !Finishing && Template()->LoopCurve;
}

void cCameraShake::OnMatrixChanged()
{
    const cEffect* effect = Effect();
    if (effect != nullptr) {
        Pivot = Mat4x3TransformPoint(effect->Matrix, Template()->LocalPos);
    }
}
