/*
 * Provides seven group-building Lua classes, one UiGroupClass object per kind, all sharing this
 * code and differing only in their function table and the group type they create. Bind registers
 * the class name, then one method per entry of the kind's table, with argument and result
 * templates built from the table's letter strings. Each script call lands on a member function
 * that reads its arguments, changes the newest group in m_groups, and writes that group's pointer
 * back through ReturnLast. Layout handles from getGroupType live in m_layouts, so the pointers
 * handed to Lua stay owned by the class object.
 */
#include "game/ui/ui_group_class.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_display_group.h"
#include "game/ui/items/ui_selectable_appearence_group.h"
#include "game/ui/items/ui_selectable_grid_group.h"
#include "game/ui/items/ui_selectable_highlight_group.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_selectable_scroll_group.h"
#include "game/ui/user_interface_system.h"

using Kind = UiGroupClass::Kind;

// Passes kUserdataClass to ScriptObject. The kind fixes the class name, the function table and the
// group type for the object's whole life.
UiGroupClass::UiGroupClass(Kind kind, UserInterfaceSystem& ui) : ScriptObject(kUserdataClass), m_kind(kind), m_ui(ui)
{
}

// Gives the Lua global name that Bind registers. The empty string comes back only for a value
// outside the enumeration.
const char* UiGroupClass::ClassName(Kind kind)
{
    switch (kind) {
    case Kind::Plain:
        return "UiGroup";
    case Kind::Highlight:
        return "UiHighlightGroup";
    case Kind::Appearence:
        return "UiAppearenceGroup";
    case Kind::Display:
        return "UiDisplayGroup";
    case Kind::Grid:
        return "UiGridGroup";
    case Kind::HighlightScroll:
        return "UiHighlightScrollGroup";
    case Kind::Scroll:
        return "UiScrollGroup";
    }
    return "";
}

// The match is case-sensitive and on the whole string, so "Grid", "NONE" and the empty name all
// give 0. Create stores the code unchanged as the group's layout, so "VERTICAL" becomes layout 2.
int32_t UiGroupClass::LayoutCodeOf(std::string_view name)
{
    if (name == "HORIZONTAL")
        return 1;
    if (name == "VERTICAL")
        return 2;
    if (name == "GRID")
        return 3;
    return 0;
}

// Each entry pairs a script-visible name with the argument letters read by ArgumentsOf and the
// member it calls. The tables are function-local statics, built once and shared by every object of
// the same kind. Only the display table's create takes a single string, which matches Create's
// early branch. Only the scroll table's addSlot carries the three extra offset floats that AddSlot
// reads for that kind.
const std::vector<UiGroupClass::Function>& UiGroupClass::Functions() const
{
    using C = UiGroupClass;
    static const std::vector<Function> plain = {
        {"getGroupType", "s", &C::GetGroupType}, {"create", "sls", &C::Create}, {"addToGroup", "s", &C::AddElement}};
    static const std::vector<Function> highlight = {
        {"getGroupType", "s", &C::GetGroupType},          {"create", "sls", &C::Create},
        {"setInactiveHide", "b", &C::SetInactiveHide},    {"addButtonToGroup", "s", &C::AddElement},
        {"addFunctionToGroup", "s", &C::AddFunction},     {"initialise", "", &C::Initialise},
        {"setSelectedScale", "fff", &C::SetSelectedScale}};
    static const std::vector<Function> appearence = {
        {"getGroupType", "s", &C::GetGroupType},
        {"create", "sls", &C::Create},
        {"setInactiveHide", "b", &C::SetInactiveHide},
        {"addSpriteToGroup", "s", &C::AddElement},
        {"addFunctionToGroup", "s", &C::AddFunction},
        {"setIgnoreVisibility", "b", &C::SetIgnoreVisibility},
        {"setIgnoreRepositioning", "b", &C::SetIgnoreRepositioning}};
    static const std::vector<Function> display = {{"create", "s", &C::Create},
                                                  {"addSpriteToGroup", "s", &C::AddElement}};
    static const std::vector<Function> grid = {
        {"getGroupType", "s", &C::GetGroupType},  {"create", "sls", &C::Create},
        {"addGroupToGroup", "s", &C::AddElement}, {"addSlot", "fffb", &C::AddSlot},
        {"initialise", "", &C::Initialise},       {"addFunctionToGroup", "s", &C::AddFunction}};
    static const std::vector<Function> highlightScroll = {
        {"getGroupType", "s", &C::GetGroupType},
        {"create", "sls", &C::Create},
        {"setInactiveHide", "b", &C::SetInactiveHide},
        {"addButtonToGroup", "s", &C::AddElement},
        {"addSelectableButtonToGroup", "sb", &C::AddSelectableElement},
        {"addFunctionToGroup", "s", &C::AddFunction},
        {"addSlot", "fffb", &C::AddSlot},
        {"initialise", "", &C::Initialise},
        {"setVisibleMax", "u", &C::SetVisibleMax},
        {"setLooping", "b", &C::SetLooping},
        {"setLastItemSeparated", "b", &C::SetLastItemSeparated},
        {"setSelectedScale", "fff", &C::SetSelectedScale},
        {"setIgnoreRepositioning", "b", &C::SetIgnoreRepositioning}};
    static const std::vector<Function> scroll = {
        {"getGroupType", "s", &C::GetGroupType},
        {"create", "sls", &C::Create},
        {"addButtonToGroup", "s", &C::AddElement},
        {"addSelectableButtonToGroup", "sb", &C::AddSelectableElement},
        {"addSlot", "fffbfff", &C::AddSlot},
        {"addFunctionToGroup", "s", &C::AddFunction},
        {"setSlotIgnore", "b", &C::SetSlotIgnore},
        {"initialise", "", &C::Initialise},
        {"setInactiveHide", "b", &C::SetInactiveHide},
        {"setIgnoreVisibility", "b", &C::SetIgnoreVisibility},
        {"setIgnoreRepositioning", "b", &C::SetIgnoreRepositioning},
        {"setVisibility", "b", &C::SetVisibility},
        {"setSelectedScale", "fff", &C::SetSelectedScale},
        {"setSideScales", "ffffff", &C::SetSideScales},
        {"setSideOpacity", "ff", &C::SetSideOpacity}};
    // Scroll breaks out of the switch, so the return after it also covers any value outside the
    // enumeration.
    switch (m_kind) {
    case Kind::Plain:
        return plain;
    case Kind::Highlight:
        return highlight;
    case Kind::Appearence:
        return appearence;
    case Kind::Display:
        return display;
    case Kind::Grid:
        return grid;
    case Kind::HighlightScroll:
        return highlightScroll;
    case Kind::Scroll:
        break;
    }
    return scroll;
}

// Registers the class under ClassName, then adds one method per table entry. getGroupType promises
// a layout-code pointer as its result, and every other function promises a handle of the class's
// group type from HandleList.
bool UiGroupClass::Bind(lua_State* L)
{
    if (!Register(L, *this, ClassName(m_kind)))
        return false;
    bool bound = true;
    for (const Function& function : Functions()) {
        ScriptValueList results;
        // This compares member pointers, so only the entry bound to GetGroupType gets the layout
        // result, whatever its script name.
        if (function.callee == &UiGroupClass::GetGroupType)
            results.AddPointer<UiLayoutCode>(nullptr);
        else
            results = HandleList();
        // The lambda captures this along with the member pointer, so every Lua call runs on this
        // object, which must outlive the state's use of the class.
        Callee callee = function.callee;
        // Because of the short-circuit, once one AddMethod fails no later method is added, but
        // EndRegistration still runs and false reaches the caller.
        bound = bound && AddMethod(
                             function.name, [this, callee](ScriptValueList& a, ScriptValueList& r) { return (this->*callee)(a, r); },
                             ArgumentsOf(function.arguments), results);
    }
    EndRegistration();
    return bound;
}

// Builds the argument template one letter at a time: 'l' becomes an empty UiLayoutCode pointer
// slot, and every other letter is passed to ScriptValueList::Of on its own. For "sls" the list is
// a string, a layout pointer and a string, which Create reads as StringAt(0), PointerAt(1) and
// StringAt(2).
ScriptValueList UiGroupClass::ArgumentsOf(const char* letters) const
{
    ScriptValueList list;
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        if (*letter == 'l') {
            list.AddPointer<UiLayoutCode>(nullptr);
            continue;
        }
        list.AddAll(ScriptValueList::Of(std::string_view(letter, 1)));
    }
    return list;
}

// The result template is one null pointer, typed as the group class that Create makes for this
// kind, so each kind's handles carry their own type.
ScriptValueList UiGroupClass::HandleList() const
{
    ScriptValueList list;
    switch (m_kind) {
    case Kind::Plain:
        list.AddPointer<UiSelectableGroup>(nullptr);
        break;
    case Kind::Highlight:
        list.AddPointer<UiSelectableHighlightGroup>(nullptr);
        break;
    case Kind::Appearence:
        list.AddPointer<UiSelectableAppearenceGroup>(nullptr);
        break;
    case Kind::Display:
        list.AddPointer<UiDisplayGroup>(nullptr);
        break;
    case Kind::Grid:
        list.AddPointer<UiSelectableGridGroup>(nullptr);
        break;
    case Kind::HighlightScroll:
        list.AddPointer<UiSelectableHighlightScrollGroup>(nullptr);
        break;
    case Kind::Scroll:
        list.AddPointer<UiSelectableScrollGroup>(nullptr);
        break;
    }
    return list;
}

// Looks only at the newest group, and IsGroup decides whether it can be treated as a
// UiSelectableGroup. An empty list gives null, which makes every setter below a no-op.
UiSelectableGroup* UiGroupClass::LastSelectable() const
{
    UiElement* last = m_groups.Last();
    return last != nullptr && last->IsGroup() ? static_cast<UiSelectableGroup*>(last) : nullptr;
}

// Writes the newest group's pointer into the single result slot and reports whether a group
// exists. Returning false before the first create is what leaves the Lua call with no results.
bool UiGroupClass::ReturnLast(ScriptValueList& results) const
{
    results.At(0)->value.pointer = m_groups.Last();
    return m_groups.Last() != nullptr;
}

// Each call allocates a new code object, even for a repeated name, and hands out its address.
// m_layouts keeps the object alive with the class, so a handle passed to create later still points
// at it.
bool UiGroupClass::GetGroupType(ScriptValueList& arguments, ScriptValueList& results)
{
    auto code = std::make_unique<UiLayoutCode>();
    code->code = LayoutCodeOf(arguments.StringAt(0));
    results.At(0)->value.pointer = &m_layouts.Append(std::move(code));
    return true;
}

bool UiGroupClass::Create(ScriptValueList& arguments, ScriptValueList& results)
{
    // Group ids and state ids are StringHash values of the script's strings, the same hash
    // AddByName uses for its lookups.
    const uint32_t id = StringHash(arguments.StringAt(0));
    // Display groups take only a name, so the layout and state arguments are never read for them.
    if (m_kind == Kind::Display) {
        m_groups.Append(std::make_unique<UiDisplayGroup>(id));
        return ReturnLast(results);
    }
    // Reads the code through the handle from getGroupType. The value is whatever LayoutCodeOf
    // returned, so an unknown layout name gives 0.
    const int32_t layout = static_cast<const UiLayoutCode*>(arguments.PointerAt(1))->code;
    const uint32_t state = StringHash(arguments.StringAt(2));
    switch (m_kind) {
    case Kind::Highlight:
        m_groups.Append(std::make_unique<UiSelectableHighlightGroup>(id, layout, state));
        break;
    case Kind::Appearence:
        m_groups.Append(std::make_unique<UiSelectableAppearenceGroup>(id, layout, state));
        break;
    case Kind::Grid:
        m_groups.Append(std::make_unique<UiSelectableGridGroup>(id, layout, state));
        break;
    case Kind::HighlightScroll:
        m_groups.Append(std::make_unique<UiSelectableHighlightScrollGroup>(id, layout, state));
        break;
    case Kind::Scroll:
        m_groups.Append(std::make_unique<UiSelectableScrollGroup>(id, layout, state));
        break;
    // Plain is the only kind that reaches this branch. Its groups are bare UiSelectableGroup
    // objects stamped with kUiSelectableGroupId.
    default:
        m_groups.Append(std::make_unique<UiSelectableGroup>(id, kUiSelectableGroupId, layout, state));
        break;
    }
    return ReturnLast(results);
}

bool UiGroupClass::SetInactiveHide(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        group->inactiveHide = arguments.BoolAt(0);
    return ReturnLast(results);
}

bool UiGroupClass::SetIgnoreVisibility(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        group->ignoreVisibility = arguments.BoolAt(0);
    return ReturnLast(results);
}

bool UiGroupClass::SetIgnoreRepositioning(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        group->ignoreRepositioning = arguments.BoolAt(0);
    return ReturnLast(results);
}

// Looks up the element only once a group exists, so a call before the first create, or with a name
// FindItem does not know, changes nothing. A display group just appends the shared element, while
// a selectable group goes through AddElement with the flag.
void UiGroupClass::AddByName(const std::string& name, bool selectable)
{
    UiElement* last = m_groups.Last();
    std::shared_ptr<UiElement> element = last != nullptr ? m_ui.FindItem(StringHash(name)) : nullptr;
    if (!element)
        return;
    if (m_kind == Kind::Display)
        static_cast<UiDisplayGroup&>(*last).elements.push_back(std::move(element));
    else
        static_cast<UiSelectableGroup&>(*last).AddElement(std::move(element), selectable);
}

// Every element added through the plain add functions is selectable.
bool UiGroupClass::AddElement(ScriptValueList& arguments, ScriptValueList& results)
{
    AddByName(arguments.StringAt(0), true);
    return ReturnLast(results);
}

// The second argument decides whether the element can be selected. A press on an element added as
// unselectable reports kPressLocked.
bool UiGroupClass::AddSelectableElement(ScriptValueList& arguments, ScriptValueList& results)
{
    AddByName(arguments.StringAt(0), arguments.BoolAt(1));
    return ReturnLast(results);
}

// Stores the function name with a single integer argument of 0 in the newest selectable group.
bool UiGroupClass::AddFunction(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable()) {
        UiGroupFunction function;
        function.function = arguments.StringAt(0);
        function.arguments.AddInt(0);
        group->functions.push_back(std::move(function));
    }
    return ReturnLast(results);
}

// Runs the newest group's own Initialise. It is not guarded, so each script call runs it again.
bool UiGroupClass::Initialise(ScriptValueList&, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        group->Initialise();
    return ReturnLast(results);
}

bool UiGroupClass::SetSelectedScale(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        group->selectedScale = {arguments.FloatAt(0), arguments.FloatAt(1), arguments.FloatAt(2)};
    return ReturnLast(results);
}

// Position and flag are read for every kind. The three offset floats exist only in the scroll
// table's signature, so only the scroll branch reads them.
bool UiGroupClass::AddSlot(ScriptValueList& arguments, ScriptValueList& results)
{
    UiSelectableGroup* group = LastSelectable();
    const float3 position{arguments.FloatAt(0), arguments.FloatAt(1), arguments.FloatAt(2)};
    const bool flag = arguments.BoolAt(3);
    if (group != nullptr && m_kind == Kind::Grid) {
        static_cast<UiSelectableGridGroup&>(*group).AddSlot(position, flag);
    } else if (group != nullptr && m_kind == Kind::HighlightScroll) {
        static_cast<UiSelectableHighlightScrollGroup&>(*group).AddSlot(position, flag);
    } else if (group != nullptr && m_kind == Kind::Scroll) {
        const float3 offset{arguments.FloatAt(4), arguments.FloatAt(5), arguments.FloatAt(6)};
        static_cast<UiSelectableScrollGroup&>(*group).AddSlot(position, flag, offset);
    }
    return ReturnLast(results);
}

// setVisibleMax is registered only for UiHighlightScrollGroup, and Create makes groups of exactly
// that type for that kind, so the cast matches the newest group.
bool UiGroupClass::SetVisibleMax(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        static_cast<UiSelectableHighlightScrollGroup&>(*group).visibleMax = arguments.UIntAt(0);
    return ReturnLast(results);
}

bool UiGroupClass::SetLooping(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        group->looping = arguments.BoolAt(0);
    return ReturnLast(results);
}

// Registered only for the highlight-scroll kind, whose groups are
// UiSelectableHighlightScrollGroup.
bool UiGroupClass::SetLastItemSeparated(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        static_cast<UiSelectableHighlightScrollGroup&>(*group).lastItemSeparated = arguments.BoolAt(0);
    return ReturnLast(results);
}

// Registered only for the scroll kind, whose groups are UiSelectableScrollGroup.
bool UiGroupClass::SetSlotIgnore(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        static_cast<UiSelectableScrollGroup&>(*group).slotIgnore = arguments.BoolAt(0);
    return ReturnLast(results);
}

// The flag goes to ShowSelectedOnly rather than into a field.
bool UiGroupClass::SetVisibility(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable())
        group->ShowSelectedOnly(arguments.BoolAt(0));
    return ReturnLast(results);
}

// The near and far scales are three floats each, read as arguments 0–2 and then 3–5.
bool UiGroupClass::SetSideScales(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable()) {
        group->sideScaleNear = {arguments.FloatAt(0), arguments.FloatAt(1), arguments.FloatAt(2)};
        group->sideScaleFar = {arguments.FloatAt(3), arguments.FloatAt(4), arguments.FloatAt(5)};
    }
    return ReturnLast(results);
}

bool UiGroupClass::SetSideOpacity(ScriptValueList& arguments, ScriptValueList& results)
{
    if (UiSelectableGroup* group = LastSelectable()) {
        group->sideOpacityNear = arguments.FloatAt(0);
        group->sideOpacityFar = arguments.FloatAt(1);
    }
    return ReturnLast(results);
}
