#pragma once
// cLuaTimerHelper: a timer started from Lua, owned by the world's LuaTimerHelpers array. It
// calls the global Lua function `LuaFunction` without arguments from the world's timer group 2:
// a repeating timer every int(Period x 60) ticks from ring slot 0 (0 and 1: every tick; a
// period longer than the ring runs once per turn of the ring), a one-shot timer once, Period
// seconds after its start (whole ticks, at least one). A one-shot timer leaves the array and is
// destroyed before its function runs, so the function may start a timer of the same name.
// Destroying a timer cancels its scheduler calls. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cWorld;

class cLuaTimerHelper : public cObject {
    BRISOLT_CLASS(cLuaTimerHelper, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // A new timer appended to the world's array and started; null when it cannot be made.
    static cLuaTimerHelper* Start(cWorld& world, const cString& function, float period, bool repeat);
    // Destroys the first timer of the function (the last one takes its place); false when none.
    static bool Stop(cWorld& world, const cString& function);

    ~cLuaTimerHelper() override;

    // Enters the scheduler call.
    void Init() override;

    // The ring step of a repeating timer: int(period x 60), saturated; 0 for NaN and below.
    static int32_t RepeatTicks(float period);

    const cString& LuaFunction() const { return m_luaFunction; }
    float Period() const { return m_period; }
    bool Repeat() const { return m_repeat; }

private:
    void Fire(float);

    cString m_luaFunction;
    float m_period = 0.0f;
    bool m_repeat = false;
    cWorld* m_world = nullptr;      // the owner
};
