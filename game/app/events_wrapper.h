#pragma once
// cZNTEventsWrapper: the effects the race plays on its events (barrel blasts and spills, contact
// sparks, wheel dust and spray, skid marks, the elimination poof, the countdown). A server of the
// stub content file: its 23 properties name the effect files, and each name is resolved to the
// effect template its resource holds (lower-cased, '\' turned into '/'); a name without such a
// resource leaves its reference empty, and playing it does nothing.
//
// Continuous contacts keep one effect alive instead of starting one per tick: sparks within 1 m of
// a running spark effect of the same kind, the surface effect of a car's wheel and kind, and the
// skid mark (and oil flames) of a car's wheel live in three tables; UpdateLiveEffects, every tick
// of timer group 2, stops and drops the entries not refreshed for 8 ticks (sparks, skid marks) or
// 120 ticks (wheel surfaces). Effects are held by weak pointers: one that ends by itself empties
// its entry. Positions and matrices of the three tables come in the physics' frame and are handed
// to the effect server with z negated.
//
// The counters are what was asked since the last ClearCounters, for tests. Main thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>
#include <utility>
#include <vector>

class cEffect;
class cPropertyDeclaration;
class cEffectBase;
struct CarBody;

class cZNTEventsWrapper : public cStubContent {
    BRISOLT_CLASS(cZNTEventsWrapper, cStubContent);

public:
    // The effect references, in property order.
    enum Effect : int32_t {
        kExplodingBarrel, kWaterBarrel, kOilBarrel, kWaterDecal, kOilDecal,
        kMetalSparks, kStoneSparks, kGumSparks,
        kWheelTarmac, kWheelDirt, kWheelSand, kWheelSnow, kWheelWater, kWheelOil, kWheelOilFlames,
        kWheelSakura, kWheelSpecBelgium, kWheelSpecBrazil,
        kSkidMark, kOilySkidMark, kWaterSkidMark,
        kEliminationPoof, kCountDown,
        kEffectCount
    };
    static constexpr int32_t kSparkKinds = 3;     // 0 metal, 1 stone, 2 gum
    static constexpr int32_t kSurfaceKinds = 12;  // the physics surface kinds, 0 tarmac to 11 rumble stone
    static constexpr int32_t kSparkTicks = 8;
    static constexpr int32_t kWheelSurfaceTicks = 120;
    static constexpr int32_t kSkidMarkTicks = 8;
    enum TrailKind : int32_t { kOilyTrail = 5, kWetTrail = 9, kDryTrail = 12 };

    struct EffectReference {
        cWPtr effectTemplate;   // the cEffectBase; empty when unresolved
        cString fileName;
    };
    struct SparkEffect {
        int32_t kind = 0;
        cWPtr effect;
        float3 position{};
        int32_t lastTick = 0;
    };
    struct WheelSurfaceEffect {
        const CarBody* car = nullptr;
        int32_t wheel = 0;
        int32_t surfaceKind = 0;
        cWPtr effect;
        float3 position{};
        int32_t lastTick = 0;
    };
    struct SkidMarkEffect {
        const CarBody* car = nullptr;
        int32_t wheel = 0;
        cWPtr skidMark;
        cWPtr flames;
        float3 position{};
        int32_t lastTick = 0;
        int32_t updateCount = 0;
        int32_t trailKind = kDryTrail;
    };

    static void DeclareProperties(cClassRecord& record);

    // The newest server becomes the instance; its destruction clears it.
    cZNTEventsWrapper();
    ~cZNTEventsWrapper() override;

    // The server; a built-in one with the default names while none exists.
    static cZNTEventsWrapper& Get();

    // The common initialisation, the references resolved, and UpdateLiveEffects registered with
    // the scheduler (timer group 2, every tick, order 7).
    void Init() override;
    // Resolves every reference again; the race loading calls it once the effect packages are in.
    void ResolveEffects();

    const cString& EffectName(Effect effect) const { return m_references[effect].fileName; }
    // Stores the name and, once initialised, resolves it.
    void SetEffectName(Effect effect, const cString& fileName);
    EffectReference& Reference(Effect effect) { return m_references[effect]; }

    // A one-shot effect at the matrix; null when the reference is empty or the server refuses it.
    cEffect* Play(Effect effect, const mat4x3& matrix);
    // A one-shot effect at the position, without rotation.
    cEffect* PlayAt(Effect effect, const float3& position);
    // The exploding barrel's blast at the matrix's translation, without rotation.
    cEffect* PlayExplodingBarrelEffect(const mat4x3& matrix) { return PlayAt(kExplodingBarrel, Translation(matrix)); }

    // A spark-producing contact of kind 0, 1 or 2 at the point; other kinds are ignored.
    void UpdateSparks(const float3& point, int32_t kind);
    // The surface effect of the car's wheel on a surface kind, turned sideways from the wheel.
    void UpdateWheelSurfaceEffect(const mat4x3& wheelMatrix, int32_t surfaceKind, const CarBody& car, int32_t wheel);
    // One wheel after the simulation step: its surface effect when in contact, and its skid mark
    // (oily, wet or dry by its last oil or water contact) on alternate ticks.
    void UpdateWheelTrail(const CarBody& car, int32_t wheel, float skid, const mat4x3& wheelMatrix,
                          int32_t surfaceKind, bool contact);
    // Expires the live entries; run every tick of timer group 2.
    void UpdateLiveEffects(float seconds);
    // Stops every live effect and empties the three tables.
    void ClearLiveEffects();

    // Once per race: "Fireworks Trigger" to every entity of the world, in world order.
    void TriggerFireworks();
    // The race set-up arms the fireworks again.
    void ClearFireworks() { m_fireworksTriggered = false; }
    bool FireworksTriggered() const { return m_fireworksTriggered; }

    const std::vector<SparkEffect>& SparkEffects() const { return m_sparks; }
    const std::vector<WheelSurfaceEffect>& WheelSurfaceEffects() const { return m_wheelSurfaces; }
    const std::vector<SkidMarkEffect>& SkidMarkEffects() const { return m_skidMarks; }

    void ClearCounters();
    int32_t effectsPlayed = 0;
    Effect lastEffect = kEffectCount;
    float3 lastEffectPosition = {};
    int32_t sparksStarted[kSparkKinds] = {};
    int32_t sparksContinued[kSparkKinds] = {};
    int32_t wheelEffects[kSurfaceKinds] = {};
    int32_t surfaceEffects[kSurfaceKinds] = {};

private:
    struct DefaultsTag {};
    explicit cZNTEventsWrapper(DefaultsTag);

    static float3 Translation(const mat4x3& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

    // The name's getter and setter for property N.
    template <int N>
    const cString& NameOf() const { return m_references[N].fileName; }
    template <int N>
    void SetNameOf(const cString& fileName) { SetEffectName(Effect(N), fileName); }
    template <int... N>
    static void DeclareNames(cPropertyDeclaration& declare, std::integer_sequence<int, N...>);

    void Resolve(EffectReference& reference) const;
    // The scheduler's tick of timer group 2; 0 without a scheduler.
    static int32_t Now();
    Effect WheelSurfaceEffectOf(int32_t surfaceKind) const;

    EffectReference m_references[kEffectCount];
    std::vector<SparkEffect> m_sparks;
    std::vector<WheelSurfaceEffect> m_wheelSurfaces;
    std::vector<SkidMarkEffect> m_skidMarks;
    bool m_fireworksTriggered = false;
};
