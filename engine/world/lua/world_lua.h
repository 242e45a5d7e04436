#pragma once
// The world's Lua interface: the 25 global functions a world puts into its Lua state, each bound
// to the world, and the input callbacks that call the script's keyboard and gamepad functions.
//
//   GetGroup(name)                        the script group of that name, or nil
//   PlaceEntity(path, {x, y, z}, name)    the placed entity, or nil
//   FindEntity(name)                      the entity, or nil
//   DestroyEntity(entity)
//   StartTimer(function, seconds, repeat) StopTimer(function)     DumpTimers()
//   RegisterMessage(function, sender, className, code)
//   UnregisterMessage(function, sender, className, code)          DumpMessageRegistrations()
//   SendMessage(target, className, code)
//   ReloadMissionScript()  reload()       LoadScript(file)
//   start()  stop()                       the game start when not done, then the world's timer
//                                         groups (2 and 4) resumed; stop pauses them
//   gNET_IsServer()                       whether the network API hosts a server
//   RegisterKeyboardCallback(function)    UnregisterKeyboardCallback()
//   RegisterGamepadCallback(function)     UnregisterGamepadCallback()
//   PlayEffect(name, effect, entity, node) StopEffect(name)
//   GetRNDFloat(min, max)  GetRNDInt(min, max)
//
// Every argument is type-checked: a wrong one raises Lua's argument error and does nothing; so
// does a class name that names no class ("RegisterMessage", "SendMessage").

#include <cstdint>

class cObject;
class cWorld;
struct cInputEvent;

// The world's Lua state reports through this channel (registry slot 4).
inline constexpr int32_t kWorldLuaReportChannel = 8;

void RegisterWorldLuaFunctions(cWorld& world);

// A button event's edge: pressed when the value rises above 0 from 0 or below, released when
// it falls to 0 or below from above; any other change is no edge.
enum class eInputEdge { None, Pressed, Released };
eInputEdge InputEdge(float value, float oldValue);

// Input listeners of the world: a button edge calls the keyboard or gamepad function with
// (button id, pressed).
void WorldKeyboardInput(cObject* world, const cInputEvent& event);
void WorldGamepadInput(cObject* world, const cInputEvent& event);
