/*
 * Plays race effects by slot. Each slot's effect file name is an editable property, resolved to a
 * template once the object is initialised, and Play passes that template to the effect server. It
 * also keeps three lists of live effects: sparks, wheel surface effects, and skid marks with their
 * flames. Each entry is stamped with the scheduler tick of its last update. Callers refresh an
 * entry on each tick it should live; UpdateLiveEffects, scheduled by Init, re-places recent
 * entries and drops stale ones. Incoming positions have their z negated before use.
 */
#include "game/app/events_wrapper.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_string.h"
#include "engine/effects/effect.h"
#include "engine/effects/effect_server.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/world.h"
#include "game/app/car_global_parameters.h"
#include "game/app/pr_game.h"
#include "game/app/unordered_removal.h"
#include "game/frontend/current_race.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/game_events.h"
#include "game/race/vehicle_component_data.h"
#include "game/ui/state/run_report.h"

BRISOLT_REGISTER_CLASS(cZNTEventsWrapper);

namespace {

constexpr int32_t kClassAttrServerFlag = 4;   // flag: tools read it
constexpr const char* kEffectFilter = "Effect Base Files (*.fxb)|*.fxb";
// Now reads its tick from this same group, so live-effect stamps and age limits are counted in
// this group's ticks.
constexpr uint32_t kLiveEffectsGroup = 2;
constexpr int32_t kLiveEffectsOrder = 7;
// A squared distance: a spark reuses an effect of its kind only when that effect is closer than 1
// unit.
constexpr float kSparkShareDistanceSq = 1.0f;
constexpr float kTrailEndSkid = 10.0f;
constexpr float kTrailStartSkid = 15.0f;
constexpr int32_t kTrailFadeUpdates = 16;
constexpr int32_t kFlamesDamageLevel = 3;
constexpr uint32_t kBelgiumTrack = 2;
constexpr uint32_t kBrazilTrack = 6;
constexpr float3 kUp = {0.0f, 1.0f, 0.0f};

// Index N names the property of effect slot N, in the enum's order.
constexpr const char* kPropertyNames[cZNTEventsWrapper::kEffectCount] = {
    "ExplodingBarrelEffectName", "WaterBarrelEffectName",  "OilBarrelEffectName",        "WaterDecalEffectName",
    "OilDecalEffectName",        "MetalSparksEffectName",  "StoneSparksEffectName",      "GumSparksEffectName",
    "WheelTarmacEffectName",     "WheelDirtEffectName",    "WheelSandEffectName",        "WheelSnowEffectName",
    "WheelWaterEffectName",      "WheelOilEffectName",     "WheelOilFlamesEffectName",   "WheelSakuraEffectName",
    "WheelSpecBelgiumEffectName", "WheelSpecBrazilEffectName", "SkidMarkEffectName",     "OilySkidMarkEffectName",
    "WaterSkidMarkEffectName",   "EliminationPoofEffectName", "CountDownEffectName",
};

// Set by the normal constructor and cleared by its destructor; while it is null, Get falls back to
// a default instance.
cZNTEventsWrapper* s_instance = nullptr;

// Negates z; wheel matrices get the same flip on their translation, so all live effects share one
// convention.
float3 Mirrored(const float3& p) { return {p.x, p.y, -p.z}; }

// Identity rotation, with the position placed in the translation column.
mat4x3 At(const float3& position)
{
    mat4x3 m = kMat4x3Identity;
    Mat4x3SetColumn(m, 3, position);
    return m;
}

cEffect* EffectOf(const cWPtr& pointer) { return static_cast<cEffect*>(pointer.Get()); }

// Stops the effect when one is attached, and clears the slot in every case, so the slot reads as
// empty afterwards.
void StopAndRelease(cWPtr& pointer)
{
    if (cEffect* effect = EffectOf(pointer))
        effect->Stop();
    pointer = nullptr;
}

void MoveTo(const cWPtr& pointer, const float3& position)
{
    if (cEffect* effect = EffectOf(pointer))
        effect->SetMatrix(At(position));
}

}  // namespace

// A fold over the comma operator declares one string property per slot index, each with its own
// getter and setter instance and the effect file filter.
template <int... N>
void cZNTEventsWrapper::DeclareNames(cPropertyDeclaration& declare, std::integer_sequence<int, N...>)
{
    (declare.Add<cPropertyString>(kPropertyNames[N], &cZNTEventsWrapper::NameOf<N>, &cZNTEventsWrapper::SetNameOf<N>)
         .FileFilter(kEffectFilter),
     ...);
}

void cZNTEventsWrapper::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrServerFlag);
    cPropertyDeclaration declare(record.Properties());
    // Expands to indices 0 through kEffectCount - 1.
    DeclareNames(declare, std::make_integer_sequence<int, kEffectCount>());
}

cZNTEventsWrapper::cZNTEventsWrapper()
{
    // The most recently built normal instance becomes the one Get returns.
    s_instance = this;
}

// The defaults constructor leaves the instance pointer untouched.
cZNTEventsWrapper::cZNTEventsWrapper(DefaultsTag) {}

cZNTEventsWrapper::~cZNTEventsWrapper()
{
    // Live effects are stopped first. The instance pointer is cleared only if it still names this
    // object.
    ClearLiveEffects();
    if (s_instance == this)
        s_instance = nullptr;
}

cZNTEventsWrapper& cZNTEventsWrapper::Get()
{
    // With no normal instance, Get hands out a function-local default object made on first call,
    // marking it member-owned each time.
    static cZNTEventsWrapper defaults{DefaultsTag{}};
    if (s_instance != nullptr)
        return *s_instance;
    defaults.MarkMemberOwned();
    return defaults;
}

void cZNTEventsWrapper::Init()
{
    // Base initialisation first, then every name is resolved. Without a scheduler, live entries
    // are never aged out or re-placed.
    cStubContent::Init();
    ResolveEffects();
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->AddPeriodic(kLiveEffectsGroup, kLiveEffectsOrder, 1, this, &cZNTEventsWrapper::UpdateLiveEffects);
}

void cZNTEventsWrapper::ResolveEffects()
{
    for (EffectReference& reference : m_references)
        Resolve(reference);
}

void cZNTEventsWrapper::SetEffectName(Effect effect, const cString& fileName)
{
    m_references[effect].fileName = fileName;
    // Before initialisation only the name is stored, since Init resolves every slot anyway.
    if (HasFlags(kObjectInitialised))
        Resolve(m_references[effect]);
}

void cZNTEventsWrapper::Resolve(EffectReference& reference) const
{
    // An unknown name leaves a null template, which makes Play return null for that slot.
    reference.effectTemplate = cEffectServer::FindTemplate(reference.fileName);
}

int32_t cZNTEventsWrapper::Now()
{
    const cScheduler* scheduler = cScheduler::Instance();
    const cTimerManager* group = scheduler != nullptr ? scheduler->Group(kLiveEffectsGroup) : nullptr;
    // Falls back to 0 when there is no scheduler or group, so every stamp and "now" is then 0.
    return group != nullptr ? group->CurrentTick() : 0;
}

cEffect* cZNTEventsWrapper::Play(Effect effect, const mat4x3& matrix)
{
    // The counters and position are recorded before the checks below, so attempts count even when
    // nothing plays. The position is read from column 3 of the matrix.
    ++effectsPlayed;
    lastEffect = effect;
    lastEffectPosition = {matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]};
    cEffectServer* server = cEffectServer::Instance();
    auto* effectTemplate = static_cast<cEffectBase*>(m_references[effect].effectTemplate.Get());
    // Without a server or a resolved template, nothing plays and callers receive null.
    if (server == nullptr || effectTemplate == nullptr)
        return nullptr;
    return server->Play(effectTemplate, matrix, nullptr, cString());
}

cEffect* cZNTEventsWrapper::PlayAt(Effect effect, const float3& position)
{
    return Play(effect, At(position));
}

void cZNTEventsWrapper::UpdateSparks(const float3& point, int32_t kind)
{
    // Spark kinds map onto consecutive slots starting at kMetalSparks, so out-of-range kinds are
    // dropped before indexing.
    if (kind < 0 || kind >= kSparkKinds)
        return;
    const float3 position = Mirrored(point);
    SparkEffect* nearest = nullptr;
    // The search starts at the share distance and keeps the closest live entry of the same kind.
    // Example: entries at squared distances 0.25 and 0.64 → the 0.25 one is reused.
    float nearestSq = kSparkShareDistanceSq;
    for (SparkEffect& entry : m_sparks) {
        const float distanceSq = LengthSq(entry.position - position);
        if (entry.kind == kind && entry.effect && distanceSq < nearestSq) {
            nearest = &entry;
            nearestSq = distanceSq;
        }
    }
    if (nearest == nullptr) {
        // Counted as started even if Play then fails and no entry is added.
        ++sparksStarted[kind];
        cEffect* effect = Play(Effect(kMetalSparks + kind), At(position));
        if (effect == nullptr)
            return;
        nearest = &m_sparks.emplace_back();
        nearest->kind = kind;
        nearest->effect = effect;
    } else {
        ++sparksContinued[kind];
    }
    // Both paths move and restamp the entry, so a continuing spark follows the newest point.
    MoveTo(nearest->effect, position);
    nearest->position = position;
    nearest->lastTick = Now();
}

cZNTEventsWrapper::Effect cZNTEventsWrapper::WheelSurfaceEffectOf(int32_t surfaceKind) const
{
    // Kinds without a case, including 0 and negative values, use tarmac. Kind 10 picks by track;
    // with no current race the track reads as 0, which gives the sakura effect.
    switch (surfaceKind) {
    case 1: return kWheelDirt;
    case 2: return kWheelSand;
    case 3: return kWheelSnow;
    case 5: return kWheelOil;
    case 9: return kWheelWater;
    case 10: {
        const PlaylistRace* race = CurrentRace();
        const uint32_t track = race != nullptr ? race->settings.trackIndex : 0;
        return track == kBelgiumTrack ? kWheelSpecBelgium : track == kBrazilTrack ? kWheelSpecBrazil : kWheelSakura;
    }
    default: return kWheelTarmac;
    }
}

void cZNTEventsWrapper::UpdateWheelSurfaceEffect(const mat4x3& wheelMatrix, int32_t surfaceKind, const CarBody& car,
                                                 int32_t wheel)
{
    // Only kinds inside the counter array are counted; other kinds still get an effect.
    if (surfaceKind >= 0 && surfaceKind < kSurfaceKinds)
        ++surfaceEffects[surfaceKind];
    mat4x3 matrix = wheelMatrix;
    // Negates the translation's z, matching the mirrored spark positions.
    matrix.m[2][3] = -matrix.m[2][3];
    const float3 position = Translation(matrix);
    // Entries are keyed by car address, wheel and surface kind, so a wheel that changes surface
    // gets a new entry while the old one ages out.
    auto entry = std::ranges::find_if(m_wheelSurfaces, [&](const WheelSurfaceEffect& e) {
        return e.car == &car && e.wheel == wheel && e.surfaceKind == surfaceKind;
    });
    // A matching entry whose effect was released is refilled in place rather than duplicated.
    if (entry == m_wheelSurfaces.end() || !entry->effect) {
        cEffect* effect = Play(WheelSurfaceEffectOf(surfaceKind), matrix);
        if (effect == nullptr)
            return;
        if (entry == m_wheelSurfaces.end()) {
            entry = m_wheelSurfaces.emplace(m_wheelSurfaces.end());
            entry->car = &car;
            entry->wheel = wheel;
            entry->surfaceKind = surfaceKind;
        }
        entry->effect = effect;
    }
    entry->position = position;
    entry->lastTick = Now();
    // Sideways from the wheel: left for even wheels, right for odd ones.
    float3 side = {1.0f, 0.0f, 0.0f};
    // Without a vehicle record, the side axis stays +x.
    if (car.vehicleRecord != nullptr)
        side = Cross(car.vehicleRecord->upAxis, car.vehicleRecord->forwardAxis);
    // Side's z is negated to match the mirrored position. Example: wheel 0 with side (1,0,0) has
    // sign -1, giving target = position + (-1,0,0).
    const float sign = (wheel % 2 == 0) ? -1.0f : 1.0f;
    const float3 target = position + float3{side.x, side.y, -side.z} * sign;
    if (cEffect* effect = EffectOf(entry->effect))
        effect->SetMatrix(Mat4x3LookAt(target, position, kUp));
}

void cZNTEventsWrapper::UpdateWheelTrail(const CarBody& car, int32_t wheel, float skid, const mat4x3& wheelMatrix,
                                         int32_t surfaceKind, bool contact)
{
    if (surfaceKind >= 0 && surfaceKind < kSurfaceKinds)
        ++wheelEffects[surfaceKind];
    // Non-zero surfaces get their effect on every call, before the trail logic and regardless of
    // skid. Surface 0 is handled only at the end, for dry trails.
    if (contact && surfaceKind != 0)
        UpdateWheelSurfaceEffect(wheelMatrix, surfaceKind, car, wheel);
    const int32_t now = Now();
    // Each wheel updates its trail every other tick, with even and odd wheels alternating: at tick
    // 6 wheels 0 and 2 run, at tick 7 wheels 1 and 3.
    if ((wheel + now) % 2 != 0)
        return;

    // An oily or wet trail holds while that is the wheel's last surface state and less than
    // WheelCleaningTime separates game time from its wheelValues entry. Otherwise, and for wheel
    // indices outside 0..3, the trail is dry.
    int32_t trail = kDryTrail;
    if (wheel >= 0 && wheel < 4) {
        const int32_t last = car.wheelSurfaceStates[wheel];
        const bool recent = cPRGame::GetGameTime() - car.wheelValues[wheel] < cZNTCarGlobalParameters::Get().WheelCleaningTime;
        if ((last == kOilyTrail || last == kWetTrail) && recent)
            trail = last;
    }
    const bool dry = trail == kDryTrail;
    auto entry = std::ranges::find_if(m_skidMarks, [&](const SkidMarkEffect& e) { return e.car == &car && e.wheel == wheel; });
    if (entry != m_skidMarks.end()) {
        // A dry mark that has run at least 16 updates and falls below skid 10 is cut and its count
        // reset.
        if (dry && skid < kTrailEndSkid && entry->updateCount >= kTrailFadeUpdates) {
            entry->skidMark = nullptr;
            StopAndRelease(entry->flames);
            entry->updateCount = 0;
            return;
        }
        // A change of trail kind cuts the current mark, so the matching effect starts below.
        if (entry->trailKind != trail) {
            entry->skidMark = nullptr;
            StopAndRelease(entry->flames);
        }
        // Any dry mark below skid 15 is cut, but its update count is kept.
        if (dry && skid < kTrailStartSkid) {
            entry->skidMark = nullptr;
            StopAndRelease(entry->flames);
            return;
        }
    } else if (dry && skid < kTrailStartSkid) {
        return;
    }

    mat4x3 matrix = wheelMatrix;
    matrix.m[2][3] = -matrix.m[2][3];
    const float3 position = Translation(matrix);
    bool newMark = false;
    // A mark is played when there is no entry or the entry's mark was cut. If Play fails, any
    // existing entry is left as it was.
    if (entry == m_skidMarks.end() || !entry->skidMark) {
        const Effect mark = trail == kOilyTrail ? kOilySkidMark : trail == kWetTrail ? kWaterSkidMark : kSkidMark;
        cEffect* effect = Play(mark, matrix);
        if (effect == nullptr)
            return;
        if (entry == m_skidMarks.end()) {
            entry = m_skidMarks.emplace(m_skidMarks.end());
            entry->car = &car;
            entry->wheel = wheel;
        }
        entry->skidMark = effect;
        newMark = true;
    }
    entry->position = position;
    entry->lastTick = now;
    // The count and kind reset only with a new mark, so a continuing mark keeps counting updates
    // toward the fade limit.
    if (newMark) {
        entry->updateCount = 0;
        entry->trailKind = trail;
    }
    if (cEffect* mark = EffectOf(entry->skidMark))
        mark->SetPosition(position);

    const bool heavyDamage = car.vehicleRecord != nullptr && car.vehicleRecord->damageLevel >= kFlamesDamageLevel;
    // Flames burn on an oily trail while boosting or at damage level 3 or above; otherwise they
    // are stopped.
    if (trail == kOilyTrail && (car.boostFlag != 0 || heavyDamage)) {
        // Play may return null, which leaves flames empty so the next update tries again.
        if (!entry->flames)
            entry->flames = Play(kWheelOilFlames, matrix);
        MoveTo(entry->flames, position);
    } else {
        StopAndRelease(entry->flames);
    }
    ++entry->updateCount;

    // The tarmac (surface 0) effect plays only for a touching wheel on a dry trail, and only on
    // that wheel's trail ticks.
    if (contact && surfaceKind == 0 && dry)
        UpdateWheelSurfaceEffect(wheelMatrix, 0, car, wheel);
}

void cZNTEventsWrapper::UpdateLiveEffects(float)
{
    const int32_t now = Now();
    // Entries without an effect are dropped. Entries older than the limit are stopped and dropped.
    // Entries stamped on the previous tick are re-placed. Example with now 20 and limit 5: stamp
    // 14 is dropped, 15 kept, 19 re-placed.
    auto refresh = [now](auto& entries, int32_t limit) {
        RemoveAllUnorderedIf(entries, [&](auto& entry) {
            if (!entry.effect)
                return true;
            if (entry.lastTick < now - limit) {
                StopAndRelease(entry.effect);
                return true;
            }
            if (entry.lastTick == now - 1)
                MoveTo(entry.effect, entry.position);
            return false;
        });
    };
    refresh(m_sparks, kSparkTicks);
    refresh(m_wheelSurfaces, kWheelSurfaceTicks);
    // Skid marks go once cut or older than kSkidMarkTicks; their flames are stopped and the mark
    // pointer is cleared.
    RemoveAllUnorderedIf(m_skidMarks, [&](SkidMarkEffect& entry) {
        if (entry.skidMark && entry.lastTick >= now - kSkidMarkTicks)
            return false;
        StopAndRelease(entry.flames);
        entry.skidMark = nullptr;
        return true;
    });
}

void cZNTEventsWrapper::ClearLiveEffects()
{
    for (SparkEffect& entry : m_sparks)
        StopAndRelease(entry.effect);
    for (WheelSurfaceEffect& entry : m_wheelSurfaces)
        StopAndRelease(entry.effect);
    for (SkidMarkEffect& entry : m_skidMarks)
        StopAndRelease(entry.flames);
    m_sparks.clear();
    m_wheelSurfaces.clear();
    m_skidMarks.clear();
}

void cZNTEventsWrapper::TriggerFireworks()
{
    // Fires only once per object. The flag is set before the world check, so a call made with no
    // world uses up the trigger.
    if (m_fireworksTriggered)
        return;
    m_fireworksTriggered = true;
    const cWorld* world = cWorld::Instance();
    if (world == nullptr)
        return;
    const cMPtrArray<cEntity>& entities = world->Entities();
    ReportRun("race fireworks fired: told %d entities", int(entities.Count()));
    // Every entity in the world receives the event, whatever its kind.
    for (int32_t i = 0; i < entities.Count(); ++i)
        SendGameEvent(entities[i], GameEvent::kFireworksTrigger);
}

void cZNTEventsWrapper::ClearCounters()
{
    effectsPlayed = 0;
    // kEffectCount here means no effect has been played yet.
    lastEffect = kEffectCount;
    lastEffectPosition = {};
    std::ranges::fill(sparksStarted, 0);
    std::ranges::fill(sparksContinued, 0);
    std::ranges::fill(wheelEffects, 0);
    std::ranges::fill(surfaceEffects, 0);
}
