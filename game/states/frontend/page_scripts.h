#pragma once
// PageScripts: what shows Lua pages (the start page, the menus, the lobby, the error popup): the
// pages' user interface system, the named Lua state the page scripts run in (made with the
// object, closed when it goes) and the script objects bound into that state, which live as long
// as the state. PageRunner: a runner that owns one. Main thread only.

#include "game/ui/script_object.h"
#include "game/ui/state/task_list.h"
#include "game/ui/user_interface_system.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The script objects of one Lua state, each bound when added and kept while the state lives.
class ScriptClassSet {
public:
    explicit ScriptClassSet(lua_State* L) : m_state(L) {}

    // Makes a T of the arguments and binds it (T::Bind) into the state.
    template <class T, class... Args>
    T& Add(Args&&... args)
    {
        return Adopt(std::make_shared<T>(std::forward<Args>(args)...));
    }
    // Binds an object made elsewhere (T::Bind) and keeps it.
    template <class T>
    T& Adopt(std::shared_ptr<T> object)
    {
        if (m_state != nullptr)
            object->Bind(m_state);
        T& added = *object;
        m_objects.push_back(std::move(object));
        return added;
    }
    // Binds the classes in the order named: the seven group classes, "UiSprite", "UiFont" and
    // "UserInterfaceSystem" acting on `ui`; any other name goes to `special`, and when that
    // does not bind it (returns false), an empty class of the name, which offers no functions
    // yet.
    using SpecialClass = std::function<bool(std::string_view name, ScriptClassSet& set)>;
    void AddByName(std::initializer_list<const char*> names, UserInterfaceSystem& ui, const SpecialClass& special = {});

    const std::vector<std::shared_ptr<ScriptObject>>& Objects() const { return m_objects; }

private:
    lua_State* m_state;
    std::vector<std::shared_ptr<ScriptObject>> m_objects;
};

class PageScripts {
public:
    // Makes the Lua state of the id (ScriptSystem::CreateState); without a script system the
    // pages have no state and their scripts do not run.
    explicit PageScripts(uint32_t luaStateId);
    // Closes the Lua state, when it is still the one of the id, before the objects go.
    ~PageScripts();
    PageScripts(const PageScripts&) = delete;
    PageScripts& operator=(const PageScripts&) = delete;

    UserInterfaceSystem& Ui() { return *m_ui; }
    const std::shared_ptr<UserInterfaceSystem>& SharedUi() const { return m_ui; }
    uint32_t LuaStateId() const { return m_luaStateId; }
    lua_State* LuaState() const { return m_luaState; }
    ScriptClassSet& Classes() { return m_classes; }

    // Builds the interface fonts that are not built yet (BuildUiFonts) and runs the script files;
    // calls the globals with no arguments; each in order.
    void RunScripts(std::span<const char* const> files);
    void CallGlobals(std::span<const char* const> functions);

private:
    std::shared_ptr<UserInterfaceSystem> m_ui = std::make_shared<UserInterfaceSystem>();
    uint32_t m_luaStateId;
    lua_State* m_luaState;
    ScriptClassSet m_classes;
};

class PageRunner : public TaskListRunner {
public:
    PageRunner(const TaskList& current, uint32_t luaStateId) : TaskListRunner(current), m_pages(luaStateId) {}

    PageScripts& Pages() { return m_pages; }
    UserInterfaceSystem& Ui() { return m_pages.Ui(); }

private:
    PageScripts m_pages;
};
