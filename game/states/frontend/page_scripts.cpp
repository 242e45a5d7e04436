/*
 * Creates the named Lua state that a set of frontend pages runs in, binds script classes into it
 * by name, and runs script files and global functions there. PageScripts makes its state in the
 * constructor through the script system and keeps the pointer. Its ScriptClassSet is built on that
 * same pointer, so every class binds into that state. AddByName maps each name to a group kind,
 * the sprite, font or interface class, a caller's special binder, or an empty class. RunScripts
 * builds fonts before any file runs, and both run methods return early without a script system or
 * a state.
 */
#include "game/states/frontend/page_scripts.h"

#include "game/ui/script_system.h"
#include "game/ui/ui_font_class.h"
#include "game/ui/ui_fonts.h"
#include "game/ui/ui_group_class.h"
#include "game/ui/ui_sprite_class.h"
#include "game/ui/user_interface_script.h"

#include <array>

namespace {

// A Lua class with no functions: the scripts may name it, and calling into it does nothing.
class EmptyScriptClass : public ScriptObject {
public:
    explicit EmptyScriptClass(const char* name) : m_name(name) {}

    // Ends registration even when Register fails, and returns only Register's result.
    bool Bind(lua_State* L)
    {
        const bool bound = Register(L, *this, m_name);
        EndRegistration();
        return bound;
    }

private:
    const char* m_name;
};

// The kinds AddByName compares against ClassName, in this order.
constexpr std::array kGroupKinds = {UiGroupClass::Kind::Plain,      UiGroupClass::Kind::Highlight,
                                    UiGroupClass::Kind::Appearence, UiGroupClass::Kind::Display,
                                    UiGroupClass::Kind::Grid,       UiGroupClass::Kind::HighlightScroll,
                                    UiGroupClass::Kind::Scroll};

lua_State* CreateLuaState(uint32_t id)
{
    ScriptSystem* scripts = ScriptSystem::Instance();
    // Null without a script system; PageScripts then holds a null state, and its run methods
    // return at once.
    return scripts != nullptr ? scripts->CreateState(id) : nullptr;
}

}  // namespace

void ScriptClassSet::AddByName(std::initializer_list<const char*> names, UserInterfaceSystem& ui,
                               const SpecialClass& special)
{
    for (const char* name : names) {
        const std::string_view wanted = name;
        bool bound = false;
        for (UiGroupClass::Kind kind : kGroupKinds) {
            // `bound` keeps a later kind with the same class name from adding a second object.
            if (!bound && wanted == UiGroupClass::ClassName(kind)) {
                Add<UiGroupClass>(kind, ui);
                bound = true;
            }
        }
        if (bound)
            continue;
        if (wanted == UiSpriteClass::kName)
            Add<UiSpriteClass>(ui);
        else if (wanted == UiFontClass::kName)
            Add<UiFontClass>();
        else if (wanted == UserInterfaceScript::kName)
            Add<UserInterfaceScript>(ui);
        else if (!special || !special(wanted, *this))
            Add<EmptyScriptClass>(name);
    }
}

PageScripts::PageScripts(uint32_t luaStateId)
    : m_luaStateId(luaStateId), m_luaState(CreateLuaState(luaStateId)), m_classes(m_luaState)
{
}

PageScripts::~PageScripts()
{
    ScriptSystem* scripts = ScriptSystem::Instance();
    // Closes only when the id still maps to this object's state, so a state created later under
    // the same id stays open.
    if (scripts != nullptr && m_luaState != nullptr && scripts->GetState(m_luaStateId) == m_luaState)
        scripts->CloseState(m_luaStateId);
}

void PageScripts::RunScripts(std::span<const char* const> files)
{
    ScriptSystem* scripts = ScriptSystem::Instance();
    if (scripts == nullptr || m_luaState == nullptr)
        return;
    // The runner has loaded its packages: the fonts the scripts name must exist before a text
    // binds to one.
    BuildUiFonts();
    for (const char* file : files)
        scripts->DoFile(m_luaStateId, file);
}

void PageScripts::CallGlobals(std::span<const char* const> functions)
{
    ScriptSystem* scripts = ScriptSystem::Instance();
    if (scripts == nullptr || m_luaState == nullptr)
        return;
    for (const char* function : functions)
        scripts->CallGlobal(m_luaStateId, function, {}, nullptr);
}
