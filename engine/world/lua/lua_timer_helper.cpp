/*
 * Creates, schedules and removes the timers Lua starts for a world. Start makes an instance in the
 * level pool, fills its fields and appends it to the world's LuaTimerHelpers array. Only after
 * that does it call Init, which enters the timer in the scheduler as a periodic or one-shot call
 * to Fire. Stop and a one-shot Fire remove a timer with DestroySwappingLast, and the destructor
 * drops any scheduler calls still aimed at it. Fire copies what it needs before a one-shot timer
 * destroys itself, then calls the Lua function with no arguments.
 */
#include "engine/world/lua/lua_timer_helper.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/world/entity/level_pool.h"
#include "engine/world/entity/world.h"
#include "engine/world/lua/owned_array_removal.h"

BRISOLT_REGISTER_CLASS(cLuaTimerHelper);

namespace {

// This is one of the groups in world_lua.cpp's kWorldTimerGroups, so Lua's stop() pauses these
// timers and start() resumes them.
constexpr uint32_t kWorldTimerGroup = 2;
// Timer periods are counted in ticks of a 60 Hz clock, whatever the scheduler's frequency.
constexpr float kTimerTicksPerSecond = 60.0f;

}  // namespace

// Reflection sees only the three script settings. m_world is not declared and is set only by
// Start.
void cLuaTimerHelper::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("LuaFunction", &cLuaTimerHelper::m_luaFunction);
    declare.Add<cPropertyFloat>("Period", &cLuaTimerHelper::m_period);
    declare.Add<cPropertyBool>("Repeat", &cLuaTimerHelper::m_repeat);
}

cLuaTimerHelper* cLuaTimerHelper::Start(cWorld& world, const cString& function, float period, bool repeat)
{
    auto* timer = static_cast<cLuaTimerHelper*>(cClassRecord::CreateInstance(Class(), kLevelPool));
    if (timer == nullptr) {
        return nullptr;
    }
    timer->m_luaFunction = function;
    timer->m_period = period;
    timer->m_repeat = repeat;
    timer->m_world = &world;
    // The array owns the timer. If the append fails, the timer is destroyed here and null is
    // returned, so Start never schedules a timer that the array does not hold.
    if (!world.LuaTimerHelpers().PushBack(timer)) {
        timer->Destroy();
        return nullptr;
    }
    // Init comes last so that Fire can rely on m_world and m_luaFunction being set and on the
    // timer already being in the array.
    timer->Init();
    return timer;
}

bool cLuaTimerHelper::Stop(cWorld& world, const cString& function)
{
    cMPtrArray<cLuaTimerHelper>& timers = world.LuaTimerHelpers();
    // The scan runs in array order and removes only the first match, so two timers with one name
    // need two Stop calls. Null slots are skipped.
    for (int32_t i = 0; i < timers.Count(); ++i) {
        if (timers[i] != nullptr && timers[i]->m_luaFunction == function) {
            // The last timer moves into slot i, so array order is not kept.
            DestroySwappingLast(timers, i);
            return true;
        }
    }
    return false;
}

cLuaTimerHelper::~cLuaTimerHelper()
{
    // Removing every entry owned by this timer cancels whichever kind Init added. With no
    // scheduler, Init entered nothing, so there is nothing to remove.
    if (cScheduler* scheduler = cScheduler::Instance()) {
        scheduler->RemoveOwner(this);
    }
}

int32_t cLuaTimerHelper::RepeatTicks(float period)
{
    // Example: 0.5 s gives 30.0 ticks, returned as 30. 0.01 s gives 0.6, which truncates to 0.
    const float ticks = period * kTimerTicksPerSecond;
    // This is 2^31 as a float. A product at or above it, +infinity included, would overflow the
    // int cast, so it saturates instead.
    if (ticks >= 2147483648.0f) {
        return INT32_MAX;
    }
    // NaN fails the comparison with 0, so it gives 0 just as negatives do.
    return ticks > 0.0f ? static_cast<int32_t>(ticks) : 0;
}

void cLuaTimerHelper::Init()
{
    cObject::Init();
    cScheduler* scheduler = cScheduler::Instance();
    if (scheduler == nullptr) {
        return;
    }
    // A repeating timer runs from ring slot 0 with a step counted in ticks. A one-shot timer
    // passes its period to Schedule in seconds.
    if (m_repeat) {
        scheduler->AddPeriodic(kWorldTimerGroup, 0, RepeatTicks(m_period), this, &cLuaTimerHelper::Fire);
    } else {
        scheduler->Schedule(kWorldTimerGroup, m_period, this, &cLuaTimerHelper::Fire);
    }
}

// A one-shot timer destroys itself first: nothing of it may be touched after that.
void cLuaTimerHelper::Fire(float)
{
    // Both values are copied first because destroying a one-shot timer frees its members,
    // including m_luaFunction, which the call below still needs.
    cWorld* world = m_world;
    const cString function = m_luaFunction;
    if (!m_repeat) {
        DestroySwappingLast(world->LuaTimerHelpers(), this);
    }
    // The call happens after the removal, so a timer of the same name that the function starts is
    // a new array element, and the removal above cannot take it.
    if (cLuaState* lua = world->Lua()) {
        lua->CallFunction(function.CStr(), nullptr, nullptr, nullptr);
    }
}
