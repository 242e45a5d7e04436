#pragma once
// The registry of native objects handed to scripts as pointer values (type 5), each with its
// class. A pointer that a script gives back is only taken when it names a live object of the
// declared class, so a stale or forged light userdata never reaches native code. An object
// handed out tells the registry when it dies (ForgetScriptPointer in its destructor). Main
// thread only.

#include "game/ui/script_value.h"

// Files the object under its class; a null object is never filed.
void HandOutScriptPointer(void* object, const ScriptPointerClass* pointerClass);
// Takes the object out; nothing when it is not filed.
void ForgetScriptPointer(const void* object);
// True when the object is filed under exactly this class.
bool IsLiveScriptPointer(const void* object, const ScriptPointerClass* pointerClass);
// The class the object is filed under; null when it is not filed.
const ScriptPointerClass* ScriptPointerClassOfLive(const void* object);
