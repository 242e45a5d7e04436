/*
 * Binds the Lua class UiFont. Bind registers each script function with a C++ callee, an argument
 * type string and a result list. Every callee reads its arguments by position and changes the item
 * that Create appended last to m_items, if there is one. Each then answers through ReturnLast,
 * which writes that item's pointer as the single result and refuses the call while no item exists.
 * Transitions are kept both in m_transitions and on their item.
 */
#include "game/ui/ui_font_class.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_font_transition.h"
#include "game/ui/items/ui_sprite_item.h"

bool UiFontClass::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    ScriptValueList handle;
    // The result template: one UiFontItem pointer, copied for each function that returns the
    // item's handle.
    handle.AddPointer<UiFontItem>(nullptr);
    using C = UiFontClass;
    // Each letter of an argument string matches the accessor the callee uses at that position:
    // StringAt for s, BoolAt for b, FloatAt for f and UIntAt for u. "addFontStringId" and
    // "addFontString" share one callee.
    const struct {
        const char* name;
        const char* arguments;
        bool (C::*callee)(ScriptValueList&, ScriptValueList&);
    } functions[] = {{"create", "sb", &C::Create},
                     {"addFontStringId", "sfffs", &C::AddFontString},
                     {"addFontString", "sfffs", &C::AddFontString},
                     {"setFont", "su", &C::SetFont},
                     {"setSize", "ff", &C::SetSize},
                     {"setHasTickerShader", "b", &C::SetHasTickerShader},
                     {"addFontStringColor", "ffff", &C::AddFontStringColor},
                     {"addFontTransition", "sffffb", &C::AddFontTransition}};
    bool bound = true;
    for (const auto& function : functions) {
        // setHasTickerShader gets no results, so in Lua it returns nothing.
        const ScriptValueList results = function.callee == &C::SetHasTickerShader ? ScriptValueList() : handle;
        // Once a registration fails, && skips the remaining AddMethod calls, but EndRegistration
        // below still runs.
        bound = bound && AddMethod(function.name, function.callee, ScriptValueList::Of(function.arguments), results);
    }
    EndRegistration();
    return bound;
}

bool UiFontClass::ReturnLast(ScriptValueList& results) const
{
    // Writes the pointer even when it is null; the false return is what refuses the call, which
    // leaves the Lua result nil.
    results.At(0)->value.pointer = m_items.Last();
    return m_items.Last() != nullptr;
}

bool UiFontClass::Create(ScriptValueList& arguments, ScriptValueList& results)
{
    // The item id is the hash of the name string, and visibility comes from the second argument.
    auto item = std::make_unique<UiFontItem>(StringHash(arguments.StringAt(0)));
    item->visible = arguments.BoolAt(1);
    m_items.Append(std::move(item));
    return ReturnLast(results);
}

bool UiFontClass::AddFontString(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiFontItem* item = m_items.Last()) {
        const float3 at{arguments.FloatAt(1), arguments.FloatAt(2), arguments.FloatAt(3)};
        // The same point is stored as both the home and the current position.
        item->homePosition = at;
        item->SetText(arguments.StringAt(0));
        item->position = at;
        // TextAlignmentCode gives 2 for "CENTER", 1 for "LEFT" and 0 for every other word,
        // including the lower-case forms, as the tests check.
        item->textObject->HorizontalAlignment = TextAlignmentCode(arguments.StringAt(4));
        item->textObject->Dirty = true;
    }
    return ReturnLast(results);
}

bool UiFontClass::SetFont(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiFontItem* item = m_items.Last()) {
        // EnsureText gives the item a text object before it is dereferenced, so a font can be set
        // before any text.
        item->EnsureText();
        item->textObject->SetFont(cString(arguments.StringAt(0).c_str()), arguments.UIntAt(1));
    }
    return ReturnLast(results);
}

bool UiFontClass::SetSize(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiFontItem* item = m_items.Last())
        item->SetBoxSize(arguments.FloatAt(0), arguments.FloatAt(1));
    return ReturnLast(results);
}

bool UiFontClass::SetHasTickerShader(ScriptValueList& arguments, ScriptValueList&)
{
    UiFontItem* item = m_items.Last();
    if (item != nullptr)
        item->tickerShader = arguments.BoolAt(0);
    return item != nullptr;
}

bool UiFontClass::AddFontStringColor(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiFontItem* item = m_items.Last()) {
        item->EnsureText();
        // Example: (1.0, 0.5, 0.0, 2.0) packs to 0xff007fff. Red goes in the lowest byte, 0.5
        // becomes 0x7f, and alpha is clamped to 0xff.
        item->textObject->Color =
            PackTextColor(arguments.FloatAt(0), arguments.FloatAt(1), arguments.FloatAt(2), arguments.FloatAt(3));
        item->textObject->Dirty = true;
    }
    return ReturnLast(results);
}

bool UiFontClass::AddFontTransition(ScriptValueList& arguments, ScriptValueList& results)
{
    UiFontItem* item = m_items.Last();
    const float3 vector{arguments.FloatAt(1), arguments.FloatAt(2), arguments.FloatAt(3)};
    // Nothing is made when there is no item. An unknown kind also gives null, and the call still
    // returns the unchanged item's handle.
    std::shared_ptr<UiFontTransition> transition =
        item != nullptr ? CreateFontTransition(arguments.StringAt(0).c_str(), vector, arguments.FloatAt(4),
                                               arguments.BoolAt(5))
                        : nullptr;
    if (transition) {
        // The class keeps its own reference as well as the item's.
        m_transitions.push_back(transition);
        item->AddTransition(std::move(transition));
    }
    return ReturnLast(results);
}
