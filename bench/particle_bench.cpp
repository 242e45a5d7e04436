// One particle emitter of 10,000 living particles ("Time period" births, "Fading" life,
// "Simple" motion with gravity and damping, a "Simple Curve" size fitted to the life), stepped
// one frame per iteration while visible, against a plain struct-of-arrays loop that does the same
// arithmetic on the same births: ageing and fading, motion, the size curve, the axis along the
// velocity and the roll. The positions of both are compared after every run. The figures are
// the particles the emitter updates per second and the ratio of the two times.
//
// The display's BuildVertices of 10,000 living sprites into their instance buffer, against a
// plain loop that writes the same 48-byte records from plain arrays; the two buffers are
// compared after every run.

#include "bench/bench_ratio.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/effects/effect_draw_env_test_support.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/slow_particle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// With one birth per 0.01 s and a life of 100 s, the steady state is 100 / 0.01 = 10,000 living
// particles.
constexpr float kLifeTime = 100.0f;
constexpr float kPeriod = 0.01f;
// Frames stepped on both sides before timing, so that both are compared and measured near their
// steady state.
constexpr int32_t kWarmUpFrames = 6100;

// The same particles as plain arrays, born and updated by the emitter's rules for this setup.
struct cPlainParticles {
    // Every per-particle array gets the emitter's capacity. The size curve is held by reference to
    // the template's spline, so the template must outlive this object. The damping factor is per
    // tick: 60 applications of it multiply a velocity by 0.5.
    explicit cPlainParticles(int32_t capacity, const cSlowParticleBase& base)
        : size(base.ParticleSize->SimpleCurve), dampingFactor(static_cast<float>(std::pow(1.0 - 0.5, 1.0 / 60.0))),
          alive(capacity), justEmitted(capacity), age(capacity), lifeFactor(capacity), px(capacity), py(capacity),
          pz(capacity), vx(capacity), vy(capacity), vz(capacity), width(capacity), height(capacity), ax(capacity),
          ay(capacity), az(capacity), roll(capacity)
    {
    }

    // A birth when there is room. The living count is checked against capacity first, so the scan
    // below is only run when a free slot exists.
    void Emit()
    {
        if (living >= static_cast<int32_t>(alive.size())) {
            return;
        }
        // firstFree is the lowest slot that may be free. The scan moves up from it to the first
        // dead slot, and the next scan then starts just past that slot.
        int32_t slot = firstFree;
        while (alive[slot]) {
            ++slot;
        }
        firstFree = slot + 1;
        ++living;
        alive[slot] = 1;
        // Marks the particle so that its first update keeps the birth position and velocity
        // unchanged.
        justEmitted[slot] = 1;
        age[slot] = 0.0f;
        lifeFactor[slot] = 0.0f;
        px[slot] = birthPosition.x;
        py[slot] = birthPosition.y;
        pz[slot] = birthPosition.z;
        vx[slot] = birthVelocity.x;
        vy[slot] = birthVelocity.y;
        vz[slot] = birthVelocity.z;
        height[slot] = size[0].value;
        width[slot] = size[0].value;
        ax[slot] = 0.0f;
        // The axis starts pointing up, {0, 1, 0}. It keeps this value until the particle has a
        // non-zero velocity.
        ay[slot] = 1.0f;
        az[slot] = 0.0f;
        roll[slot] = 0.0f;
    }

    void Step()
    {
        // Time-period emission. Each tick subtracts one tick of time, and every time the
        // accumulator is at or below zero there is one birth and 0.01 s is added back. Several
        // births can fall in a single tick.
        accumulator -= kParticleTick;
        while (accumulator <= 0.0f) {
            Emit();
            accumulator += kPeriod;
        }
        const int32_t count = static_cast<int32_t>(alive.size());
        for (int32_t i = 0; i < count; ++i) {
            if (!alive[i]) {
                continue;
            }
            const float a = age[i] + 1.0f * kParticleTick;
            age[i] = a;
            // Fade-in over the first 0.25 s. At age 0.1 the life factor is 0.1 / 0.25 = 0.4.
            if (a < 0.25f) {
                lifeFactor[i] = a / 0.25f;
            } else if (a >= kLifeTime) {
                alive[i] = 0;
                --living;
                firstFree = firstFree < i ? firstFree : i;
                continue;
            } else if (a > kLifeTime - 1.0f) {
                lifeFactor[i] = 1.0f - (a - (kLifeTime - 1.0f)) / 1.0f;
            } else {
                lifeFactor[i] = 1.0f;
            }
            // Particles born this tick skip motion. The others move by their current velocity
            // first, and only then have that velocity damped and gravity added. This order matches
            // the emitter's, which the exact float comparisons depend on.
            if (!justEmitted[i]) {
                px[i] = px[i] + vx[i] * kParticleTick;
                py[i] = py[i] + vy[i] * kParticleTick;
                pz[i] = pz[i] + vz[i] * kParticleTick;
                vx[i] = vx[i] * dampingFactor;
                vy[i] = vy[i] * dampingFactor + kParticleGravityStep.y;
                vz[i] = vz[i] * dampingFactor;
            }
            justEmitted[i] = 0;
            // Both width and height come from the curve at the particle's age. The 1.0f factors
            // keep the same sequence of multiplications as the emitter.
            const float v = size.Evaluate(a);
            width[i] = 1.0f * (1.0f * v);
            height[i] = 1.0f * v;
            const float length = std::sqrt(vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
            // A zero velocity leaves the previous axis in place, which avoids dividing by a zero
            // length.
            if (length > 0.0f) {
                const float inverse = 1.0f / length;
                ax[i] = vx[i] * inverse;
                ay[i] = vy[i] * inverse;
                az[i] = vz[i] * inverse;
            }
            roll[i] += 0.0f;
        }
    }

    const cSplineArrayFloat& size;
    float dampingFactor;
    float3 birthPosition{};
    float3 birthVelocity{};
    float accumulator = 0.0f;
    int32_t living = 0;
    int32_t firstFree = 0;
    std::vector<uint8_t> alive, justEmitted;
    std::vector<float> age, lifeFactor, px, py, pz, vx, vy, vz, width, height, ax, ay, az, roll;
};

cSlowParticleBase* MakeEmitterTemplate(cEffectBase& effect)
{
    auto* base = static_cast<cSlowParticleBase*>(cClassRecord::CreateInstance(cSlowParticleBase::Class(), 0));
    effect.ItemsWrapper.Items.PushBack(base);
    effect.OptimizeType = kEffectNormal;
    base->SetEmitTimerType(kEmitTimerTimePeriod);
    base->EmitTimer->TimePeriod = kPeriod;
    base->SetParticleLifeTimeType(kParticleLifeFading);
    base->ParticleLifeTime->LifeTime = kLifeTime;
    base->SetEmitShapeType(kEmitShapeSprayAngle);
    base->EmitShape->RollAngle = 0.0f;
    base->EmitShape->PitchAngle = 0.0f;
    base->ParticlePos->GravitySensitivity = 1.0f;
    base->ParticlePos->Damping = 0.5f;
    base->SetParticleSizeType(kParticleSizeSimpleCurve);
    base->ParticleRoll->RandomDir = false;
    base->FitCurvesToLifeTime();
    return base;
}

// Matches each emitter record to the plain slot with the same index. It compares liveness, then
// the exact position and height of living particles, and finally the living counts.
bool SamePositions(const cSlowParticle& emitter, const cPlainParticles& plain)
{
    for (const cParticleRecord& record : emitter.Particles) {
        const auto i = static_cast<size_t>(record.Index);
        if (record.LifeTime.Alive != (plain.alive[i] != 0)) {
            return false;
        }
        if (record.LifeTime.Alive &&
            (record.Pos.Position.x != plain.px[i] || record.Pos.Position.y != plain.py[i] ||
             record.Pos.Position.z != plain.pz[i] || record.Size.Height != plain.height[i])) {
            return false;
        }
    }
    return emitter.LivingCount() == plain.living;
}

void BM_ParticleEmitterStep(benchmark::State& state)
{
    cClassRegistry::Global().FinalizeHierarchy();
    cEffectServer server;
    server.MarkMemberOwned();
    auto* effectTemplate = static_cast<cEffectBase*>(cClassRecord::CreateInstance(cEffectBase::Class(), 0));
    effectTemplate->AddRef();
    const cSlowParticleBase* base = MakeEmitterTemplate(*effectTemplate);
    // The template is played once. The emitter is the first item of the resulting effect.
    cEffect* effect = server.Play(effectTemplate, kMat4x3Identity, nullptr, cString());
    auto* emitter = effect != nullptr ? static_cast<cSlowParticle*>(effect->Items()[0]) : nullptr;
    if (emitter == nullptr) {
        state.SkipWithError("no emitter");
        return;
    }
    effect->Visible = true;
    // One emitter step comes first, so the first particle exists and its birth position and
    // velocity can be copied. The single plain Step below brings the plain side to the same frame.
    emitter->Step(1);
    cPlainParticles plain(emitter->Capacity, *base);
    plain.birthPosition = emitter->Particles[0].Pos.Position;
    plain.birthVelocity = emitter->Particles[0].Pos.Velocity;
    plain.Step();
    for (int32_t frame = 1; frame < kWarmUpFrames; ++frame) {
        emitter->Step(1);
        plain.Step();
    }
    if (!SamePositions(*emitter, plain)) {
        state.SkipWithError("the warm-up differs");
        return;
    }

    // Times the emitter step against the plain step and checks that both positions still agree.
    // The "engine_ns" counter read below comes from this call.
    MeasureRatio(
        state, [&] { emitter->Step(1); }, [&] { plain.Step(); }, [&] { return SamePositions(*emitter, plain); });
    const double engineNs = state.counters["engine_ns"].value;
    state.counters["living"] = emitter->LivingCount();
    // Living particles per second of emitter stepping. With 10,000 living and 500,000 ns per step,
    // that is 10,000 / 0.0005 = 2e7.
    state.counters["particles_per_second"] = engineNs > 0.0 ? emitter->LivingCount() / (engineNs * 1e-9) : 0.0;

    // The server is cleared before the template loses its reference, so the effects it played are
    // gone first.
    server.Clear();
    effectTemplate->Release();
}
BENCHMARK(BM_ParticleEmitterStep)->Unit(benchmark::kMicrosecond);

constexpr int32_t kSprites = 10000;

// The living sprites' instances written from plain arrays: position, premultiplied colour,
// roll, width, height, the UV state's floats.
struct cPlainSprites {
    // Copies each record's fields once, at construction. The comparison therefore holds only while
    // BuildVertices runs on records that have not changed since.
    explicit cPlainSprites(const cSlowParticle& emitter) : bytes(size_t(kSprites) * kParticleInstanceBytes)
    {
        for (const cParticleRecord& record : emitter.Particles) {
            position.push_back(record.Pos.Position);
            colour.push_back(record.Color.Color);
            shape.push_back({record.Roll.Angle, record.Size.Width, record.Size.Height});
            life.push_back(record.LifeTime.LifeFactor);
            uv.push_back({record.UV.Output[0], record.UV.Output[1], record.UV.Output[2]});
        }
    }

    void Write()
    {
        uint8_t* out = bytes.data();
        for (size_t i = 0; i < position.size(); ++i, out += kParticleInstanceBytes) {
            float floats[12];
            floats[0] = position[i].x;
            floats[1] = position[i].y;
            floats[2] = position[i].z;
            // Premultiplied alpha. With alpha 255 and a life factor of 0.5, a = 0.5: a red of 200
            // becomes 100, and the alpha byte becomes int(127.5) = 127.
            const float a = colour[i].channel[3] * life[i] / 255.0f;
            const uint8_t packed[4] = {
                uint8_t(std::clamp(int32_t(colour[i].channel[0] * a), 0, 255)),
                uint8_t(std::clamp(int32_t(colour[i].channel[1] * a), 0, 255)),
                uint8_t(std::clamp(int32_t(colour[i].channel[2] * a), 0, 255)),
                uint8_t(std::clamp(int32_t(a * 255.0f), 0, 255))};
            // The four colour bytes fill the fourth float slot bit for bit, without any conversion
            // to float.
            std::memcpy(&floats[3], packed, sizeof packed);
            floats[4] = shape[i].x;
            floats[5] = shape[i].y;
            floats[6] = shape[i].z;
            // Slots 7 and 11 are zero padding, so each record is twelve floats, or 48 bytes.
            floats[7] = 0.0f;
            floats[8] = uv[i].x;
            floats[9] = uv[i].y;
            floats[10] = uv[i].z;
            floats[11] = 0.0f;
            std::memcpy(out, floats, kParticleInstanceBytes);
        }
    }

    std::vector<float3> position;
    std::vector<cColor> colour;
    std::vector<float3> shape;
    std::vector<float> life;
    std::vector<float3> uv;
    std::vector<uint8_t> bytes;
};

void BM_ParticleBuildVertices(benchmark::State& state)
{
    cClassRegistry::Global().FinalizeHierarchy();
    cEffectDrawEnv env{"common/render/materials/effect/fx_sprite.mat"};
    auto* effectTemplate = static_cast<cEffectBase*>(cClassRecord::CreateInstance(cEffectBase::Class(), 0));
    effectTemplate->AddRef();
    effectTemplate->Radius = 1.0f;
    auto* base = static_cast<cSlowParticleBase*>(cClassRecord::CreateInstance(cSlowParticleBase::Class(), 0));
    effectTemplate->ItemsWrapper.Items.PushBack(base);
    base->EmitTimer->ParticleCount = kSprites;
    base->ParticleLifeTime->LifeTime = kLifeTime;
    // Display.Quads and Display.Mapping are read below. The one frame of env.Frame() is expected
    // to produce kSprites living particles and a sub-mesh, and otherwise the run is skipped.
    base->ParticleDisplay->Contracted = false;
    cEffect* effect = env.server.Play(effectTemplate, kMat4x3Identity, nullptr, cString());
    env.Frame();
    auto* emitter = effect != nullptr ? static_cast<cSlowParticle*>(effect->Items()[0]) : nullptr;
    if (emitter == nullptr || emitter->LivingCount() != kSprites || emitter->Display.Quads.SubMesh() == nullptr) {
        state.SkipWithError("no emitter drawing its sprites");
        return;
    }
    cPlainSprites plain(*emitter);
    // The engine's mapped instance memory must match the plain bytes exactly, with the instance
    // count equal to kSprites.
    auto same = [&] {
        return emitter->Display.Mapping != nullptr && emitter->Display.InstanceCount == kSprites &&
               std::memcmp(emitter->Display.Mapping, plain.bytes.data(), plain.bytes.size()) == 0;
    };
    MeasureRatio(
        state, [&] { emitter->Display.BuildVertices(*emitter, 1.0f); }, [&] { plain.Write(); }, same);
    env.server.Clear();
    effectTemplate->Release();
}
BENCHMARK(BM_ParticleBuildVertices)->Unit(benchmark::kMicrosecond);

}  // namespace
