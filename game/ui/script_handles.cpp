/*
 * Files handed-out native addresses with their pointer class in one function-local map made on
 * first use. A lookup answers only for an address that is filed now, matching the exact class
 * pointer.
 */
#include "game/ui/script_handles.h"

#include <unordered_map>

namespace {

std::unordered_map<const void*, const ScriptPointerClass*>& Handles()
{
    static std::unordered_map<const void*, const ScriptPointerClass*> handles;
    return handles;
}

}  // namespace

void HandOutScriptPointer(void* object, const ScriptPointerClass* pointerClass)
{
    // Filing an address again replaces its class.
    if (object != nullptr)
        Handles()[object] = pointerClass;
}

void ForgetScriptPointer(const void* object)
{
    Handles().erase(object);
}

bool IsLiveScriptPointer(const void* object, const ScriptPointerClass* pointerClass)
{
    // Class pointers are compared by identity, so an address filed under another class is refused.
    return object != nullptr && ScriptPointerClassOfLive(object) == pointerClass;
}

const ScriptPointerClass* ScriptPointerClassOfLive(const void* object)
{
    auto found = Handles().find(object);
    return found != Handles().end() ? found->second : nullptr;
}
