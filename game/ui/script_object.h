#pragma once
// ScriptObject: a native object offered to the scripts of one Lua state as a class. Register
// makes the class's Lua side: kind 0 a global table of functions; kind 1 also the metatable
// registered under the class name ("__metatable" and "__index" the function table, "__gc" the
// collector), so that a pointer that the method "create" returns answers with the class's
// methods. AddMethod then adds each method with its typed argument and result lists
// (script_value.h), and EndRegistration removes the tables from the Lua stack.
//
// Every call of a bound method arrives in CallMethod: it checks the number of arguments and
// reads each into the declared list (script_value_lua.h), runs the callee, and pushes the
// result list. A wrong count or type returns no results, raises no Lua error and does not run
// the callee; a callee that refuses the call (returns false) gives no results either. The lists hold one call's values, so a method called again from its own callee
// (a press whose Lua function calls back) returns no results for the inner call and does not
// run it.
//
//     ScriptObject::Register(L, object, "UiSystem");
//     object.AddMethod("setPage", &UiSystem::SetPage, arguments, results);
//     object.EndRegistration();
//
// The Lua closures point at the method records, which live as long as the object: an object
// stays alive for as long as a state it was bound into. Main thread only.

#include "engine/core/lua/lua_api.h"
#include "game/ui/script_value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class ScriptObject;

// False refuses the call: it gives no results.
using ScriptCallee = std::function<bool(ScriptValueList& arguments, ScriptValueList& results)>;

// One bound method: its lists hold the values of the current call.
struct ScriptMethod {
    std::string className;
    std::string methodName;
    ScriptValueList arguments;
    ScriptValueList results;
    ScriptObject* owner = nullptr;
    ScriptCallee callee;
    int32_t kind = 0;
    bool busy = false;      // while the callee runs
};

class ScriptObject {
public:
    static constexpr int32_t kTableClass = 0;
    static constexpr int32_t kUserdataClass = 1;

    explicit ScriptObject(int32_t kind = kTableClass) : m_kind(kind) {}
    virtual ~ScriptObject() = default;
    ScriptObject(const ScriptObject&) = delete;
    ScriptObject& operator=(const ScriptObject&) = delete;

    // Makes the class `name` in L and leaves its table (kind 1: and metatable) on the stack
    // until EndRegistration. Nothing while a registration of the object is open; false when
    // the stack has no room.
    static bool Register(lua_State* L, ScriptObject& object, const char* name);
    // Binds a method into the class of the open registration; false without one or without
    // stack room. The lists are copied; the copies share their values.
    bool AddMethod(const char* name, ScriptCallee callee, const ScriptValueList& arguments,
                   const ScriptValueList& results);
    // A callee that never refuses.
    template <class F>
        requires std::is_void_v<std::invoke_result_t<F&, ScriptValueList&, ScriptValueList&>>
    bool AddMethod(const char* name, F callee, const ScriptValueList& arguments, const ScriptValueList& results)
    {
        return AddMethod(
            name,
            ScriptCallee([callee](ScriptValueList& a, ScriptValueList& r) mutable {
                callee(a, r);
                return true;
            }),
            arguments, results);
    }
    // A method of the object's class, refusing (bool) or not (void).
    template <class T, class R>
    bool AddMethod(const char* name, R (T::*callee)(ScriptValueList&, ScriptValueList&),
                   const ScriptValueList& arguments, const ScriptValueList& results)
    {
        T* self = static_cast<T*>(this);
        return AddMethod(
            name,
            ScriptCallee([self, callee](ScriptValueList& a, ScriptValueList& r) {
                if constexpr (std::is_void_v<R>) {
                    (self->*callee)(a, r);
                    return true;
                } else {
                    return bool((self->*callee)(a, r));
                }
            }),
            arguments, results);
    }
    // Removes the registration's tables from the Lua stack and closes it.
    void EndRegistration();

    // The Lua function behind every bound method; its upvalue is the method record.
    static int CallMethod(lua_State* L);

    int32_t Kind() const { return m_kind; }
    // The bound methods, in the order added.
    const std::vector<std::shared_ptr<ScriptMethod>>& Methods() const { return m_methods; }
    const std::string& Name() const { return m_name; }
    lua_State* RegisteringState() const { return m_state; }

private:
    int32_t m_kind;
    lua_State* m_state = nullptr;       // while a registration is open
    int m_tableIndex = 0;               // absolute stack index of the function table, or 0
    std::string m_name;
    std::vector<std::shared_ptr<ScriptMethod>> m_methods;
};
