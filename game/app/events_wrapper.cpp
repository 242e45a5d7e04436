#include "game/app/events_wrapper.h"

#include "engine/world/entity/entity.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "game/race/game_events.h"

namespace {

bool ValidKind(int kind, int count) { return kind >= 0 && kind < count; }

}  // namespace

cZNTEventsWrapper& cZNTEventsWrapper::Get()
{
    static cZNTEventsWrapper wrapper;
    return wrapper;
}

void cZNTEventsWrapper::PlayEffect(const std::string& name, const float3& position)
{
    ++effectsPlayed;
    lastEffect = name;
    lastEffectPosition = position;
}

void cZNTEventsWrapper::ContactSparks(const float3& point, int kind)
{
    if (!ValidKind(kind, kSparkKinds))
        return;
    const float3 d = point - m_sparksAt[kind];
    if (m_sparksRunning[kind] && LengthSq(d) <= 1.0f) {
        ++sparksContinued[kind];
        return;
    }
    m_sparksRunning[kind] = true;
    m_sparksAt[kind] = point;
    ++sparksStarted[kind];
}

void cZNTEventsWrapper::WheelSurfaceEffect(int kind, const CarBody&, int)
{
    if (ValidKind(kind, kSurfaceKinds))
        ++surfaceEffects[kind];
}

void cZNTEventsWrapper::WheelEffect(const CarBody& car, int wheel, float, int kind, bool fast)
{
    if (!ValidKind(kind, kSurfaceKinds))
        return;
    if (fast && kind != 0)
        WheelSurfaceEffect(kind, car, wheel);
    ++wheelEffects[kind];
}

void cZNTEventsWrapper::TriggerFireworks()
{
    const cGame* game = cGame::Instance();
    if (const cWorld* world = game != nullptr ? game->World() : nullptr) {
        for (int32_t i = 0; i < world->Entities().Count(); ++i)
            SendGameEvent(world->Entities()[i], GameEvent::kFireworksTrigger);
    }
    fireworksTriggered = true;
}

void cZNTEventsWrapper::Reset()
{
    *this = cZNTEventsWrapper();
}
