/*
 * Binds the UiSprite script functions through a table of decorations. Each row maps a script name
 * to its argument type letters, the kind of item it edits and the edit itself. Bind registers
 * createParams and createButton first. It then walks the table in order: the three builder names
 * are registered in place, and every other row is wrapped in a callee that fetches the last button
 * or last sprite, applies the edit and hands back the item's handle. Items and parameter records
 * live in the class's staging lists. Transitions and behaviours made for them are shared between
 * the item's own lists and the class, which keeps them for its lifetime.
 */
#include "game/ui/ui_sprite_class.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_behaviour.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_transition.h"
#include "game/ui/user_interface_system.h"

namespace {

// Which item a decorating function works on and what it returns.
enum class Target { Button, Sprite, SpriteQuietly, Nothing };

using Apply = void (*)(UiSpriteItem& item, UiSpriteClass& owner, const ScriptValueList& a);

// One table row: the script name, the argument letters Bind turns into the signature, which item
// it edits, and the edit; apply is null only in rows Bind handles by name.
struct Decoration {
    const char* name;
    const char* arguments;
    Target target;
    Apply apply;
};

// Only Button rows call this, and their item always comes from the button list, so the downcast
// matches the object.
UiSpriteButton& ButtonOf(UiSpriteItem& item)
{
    return static_cast<UiSpriteButton&>(item);
}

// Reads three consecutive floats starting at index first, so VectorAt(a, 1) reads arguments 1, 2
// and 3, just after a leading string.
float3 VectorAt(const ScriptValueList& a, size_t first)
{
    return {a.FloatAt(first), a.FloatAt(first + 1), a.FloatAt(first + 2)};
}

void PlaceText(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    // Arguments sfffs: string 0, a position from 1 to 3, then string 4; the four sprite and button
    // text rows all share this edit.
    item.SetTextPlaced(a.StringAt(0), VectorAt(a, 1), a.StringAt(4));
}

void SetFont(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    item.SetTextFont(a.StringAt(0), a.UIntAt(1));
}

void SetColor(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    item.SetTextColor(a.FloatAt(0), a.FloatAt(1), a.FloatAt(2), a.FloatAt(3));
}

void SetLockLink(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    // Stored as the StringHash of the name, the same hash CreateSprite and CreateButton make item
    // ids from, so ApplyButtonLinks can find the item with FindItem.
    item.lockLinkId = StringHash(a.StringAt(0));
}

void SetNewUnlockLink(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    item.newUnlockLinkId = StringHash(a.StringAt(0));
    item.newUnlock = a.BoolAt(1);
}

void SetBrightness(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    item.brightness = a.FloatAt(0);
}

void SetLockLinkVisible(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    item.lockLinkVisible = a.BoolAt(0);
}

void SetScale(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    item.scale = VectorAt(a, 0);
}

void AddTransition(UiSpriteItem& item, UiSpriteClass& owner, const ScriptValueList& a)
{
    // Arguments sffffbf: a kind word, a vector from 1 to 3, float 4, bool 5 and float 6;
    // CreateTransition gives null for a word it does not know.
    std::shared_ptr<UiTransition> transition =
        CreateTransition(a.StringAt(0).c_str(), VectorAt(a, 1), a.FloatAt(4), a.BoolAt(5), a.FloatAt(6));
    // An unknown kind adds nothing, but the calling row still returns the item handle.
    if (!transition)
        return;
    // The item's list gets a copy before the pointer is moved into Keep; swapping these two lines
    // would push an empty pointer into the item.
    item.transitions.push_back(transition);
    owner.Keep(std::move(transition));
}

// The transition runs when the item's page is left: it waits disarmed until then.
void AddExitTransition(UiSpriteItem& item, UiSpriteClass& owner, std::shared_ptr<UiTransition> transition)
{
    transition->active = false;
    item.exitTransitions.push_back(transition);
    owner.Keep(std::move(transition));
}

void AddExitTransitionOfKind(UiSpriteItem& item, UiSpriteClass& owner, const ScriptValueList& a)
{
    std::shared_ptr<UiTransition> transition =
        CreateTransition(a.StringAt(0).c_str(), VectorAt(a, 1), a.FloatAt(4), a.BoolAt(5), a.FloatAt(6));
    // An unknown kind word adds no exit transition.
    if (transition)
        AddExitTransition(item, owner, std::move(transition));
}

// Control point, end point, duration, forward, delay, and whether it runs on leaving the page.
void AddCurveTransition(UiSpriteItem& item, UiSpriteClass& owner, const ScriptValueList& a)
{
    auto transition = std::make_shared<UiCurveTransition>(VectorAt(a, 0), VectorAt(a, 3), a.FloatAt(6), a.BoolAt(7),
                                                          a.FloatAt(8));
    // Argument 9 picks the list: true sends the curve disarmed to the exit list, while false adds
    // it to the transitions with the active state it was built with.
    if (a.BoolAt(9)) {
        AddExitTransition(item, owner, std::move(transition));
        return;
    }
    item.transitions.push_back(transition);
    owner.Keep(std::move(transition));
}

void AddBehaviour(UiSpriteItem& item, UiSpriteClass& owner, const ScriptValueList& a)
{
    // Arguments sffff: a kind word, a vector from 1 to 3 and float 4; an unknown kind gives null
    // and adds nothing.
    std::shared_ptr<UiBehaviour> behaviour = CreateBehaviour(a.StringAt(0).c_str(), VectorAt(a, 1), a.FloatAt(4));
    if (!behaviour)
        return;
    item.behaviours.push_back(behaviour);
    owner.Keep(std::move(behaviour));
}

void PlaceTickerText(UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a)
{
    // Only Button rows reach this, so item is the last button made.
    UiSpriteButton& button = ButtonOf(item);
    button.SetTickerText(a.StringAt(0));
    button.tickerTextPosition = VectorAt(a, 1);
    // The alignment is set on the ticker text object itself, which has to exist after
    // SetTickerText because it is dereferenced here; Dirty is then raised on the same object.
    button.tickerText->HorizontalAlignment = TextAlignmentCode(a.StringAt(4));
    button.tickerText->Dirty = true;
}

void AddFunction(UiSpriteButton& button, const std::string& name, ScriptValueList arguments)
{
    // The arguments list is moved in, and the third member starts value-initialized.
    button.functions.push_back(UiButtonFunction{name, std::move(arguments), {}});
}

// The functions that decorate the last sprite or button, in registration order among the
// builder functions (the builders have no entry: they are placed by name in Bind).
const Decoration kDecorations[] = {
    {"addRollOver", "sfffb", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) {
         // addRollOver takes the rollover texture from string 0, its position from 1 to 3, and
         // whether it shows from bool 4.
         UiSpriteButton& button = ButtonOf(item);
         button.SetRolloverTexture(a.StringAt(0));
         button.rolloverPosition = VectorAt(a, 1);
         button.rolloverShown = a.BoolAt(4);
     }},
    {"setButtonLinkId", "s", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { ButtonOf(item).linkId = StringHash(a.StringAt(0)); }},
    {"setLockLinkId", "s", Target::Button, SetLockLink},
    {"setNewUnlockLinkId", "sb", Target::Button, SetNewUnlockLink},
    {"setBrightness", "f", Target::Button, SetBrightness},
    {"setLockLinkVisible", "b", Target::Button, SetLockLinkVisible},
    {"setSpriteLockLinkId", "s", Target::Sprite, SetLockLink},
    {"setSpriteNewUnlockLinkId", "sb", Target::Sprite, SetNewUnlockLink},
    {"setSpriteBrightness", "f", Target::Sprite, SetBrightness},
    {"setSpriteLockLinkVisible", "b", Target::Sprite, SetLockLinkVisible},
    {"setLinkIdAtMyPosition", "b", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { ButtonOf(item).linkAtMyPosition = a.BoolAt(0); }},
    {"setSpriteClickCallback", "s", Target::Sprite,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { item.name = a.StringAt(0); }},
    {"createSprite", "", Target::Nothing, nullptr},
    {"addFunctionToButton", "ss", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) {
         // The button function gets the second script string as its only argument; the first
         // string names the function.
         ScriptValueList arguments;
         arguments.AddString(a.StringAt(1));
         AddFunction(ButtonOf(item), a.StringAt(0), std::move(arguments));
     }},
    {"addFunctionToButtonIndex", "su", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) {
         // Works like addFunctionToButton, but the only argument is the unsigned index; in the
         // test, index 7 shows up as moved:7 when the button is pressed.
         ScriptValueList arguments;
         arguments.AddUInt(a.UIntAt(1));
         AddFunction(ButtonOf(item), a.StringAt(0), std::move(arguments));
     }},
    {"addSpriteStringId", "sfffs", Target::Sprite, PlaceText},
    {"addButtonStringId", "sfffs", Target::Button, PlaceText},
    {"addSpriteString", "sfffs", Target::Sprite, PlaceText},
    {"addButtonString", "sfffs", Target::Button, PlaceText},
    {"addSpriteFont", "su", Target::Sprite, SetFont},
    {"addButtonFont", "su", Target::Button, SetFont},
    {"addTickerShader", "b", Target::SpriteQuietly,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { item.tickerShader = a.BoolAt(0); }},
    {"attachToTickerShader", "b", Target::SpriteQuietly,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { item.onTickerShader = a.BoolAt(0); }},
    {"setTextureId", "s", Target::Nothing, nullptr},
    {"addButtonTickerString", "sfffs", Target::Button, PlaceTickerText},
    {"addButtonTickerStringId", "sfffs", Target::Button, PlaceTickerText},
    {"addButtonTickerFont", "su", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) {
         ButtonOf(item).SetTickerFont(a.StringAt(0), a.UIntAt(1));
     }},
    {"setLinkScale", "b", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { ButtonOf(item).linkScale = a.BoolAt(0); }},
    {"setButtonScale", "fff", Target::Button, SetScale},
    {"setSpriteScale", "fff", Target::Sprite, SetScale},
    {"addButtonStringColor", "ffff", Target::Button, SetColor},
    {"addSpriteStringColor", "ffff", Target::Sprite, SetColor},
    {"setRollOverVisible", "", Target::Nothing, nullptr},
    {"addSpriteTransition", "sffffbf", Target::Sprite, AddTransition},
    {"addButtonTransition", "sffffbf", Target::Button, AddTransition},
    {"addButtonHighlighter", "sffffb", Target::Button,
     [](UiSpriteItem& item, UiSpriteClass& owner, const ScriptValueList& a) {
         // Arguments sffffb. An unknown kind leaves the button's highlighter untouched; a
         // highlighter that is made is also kept by the class.
         std::shared_ptr<UiBehaviour> highlighter =
             CreateHighlighter(a.StringAt(0).c_str(), VectorAt(a, 1), a.FloatAt(4), a.BoolAt(5));
         if (!highlighter)
             return;
         ButtonOf(item).SetHighlighter(highlighter);
         owner.Keep(std::move(highlighter));
     }},
    {"addSpriteBehaviour", "sffff", Target::Sprite, AddBehaviour},
    {"addButtonBehaviour", "sffff", Target::Button, AddBehaviour},
    {"setSpriteOpacity", "f", Target::Sprite,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { item.opacity = a.FloatAt(0); }},
    {"addOpacityOverride", "b", Target::Sprite,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { item.opacityOverride = a.BoolAt(0); }},
    {"setSpriteOffset", "fff", Target::Sprite,
     [](UiSpriteItem& item, UiSpriteClass&, const ScriptValueList& a) { item.offset = VectorAt(a, 0); }},
    {"addSpriteExitTransition", "sffffbf", Target::Sprite, AddExitTransitionOfKind},
    {"addSpriteCurveTransition", "fffffffbfb", Target::Sprite, AddCurveTransition},
};

}  // namespace

void UiSpriteClass::Keep(std::shared_ptr<UiTransition> transition)
{
    m_transitions.push_back(std::move(transition));
}

void UiSpriteClass::Keep(std::shared_ptr<UiBehaviour> behaviour)
{
    m_behaviours.push_back(std::move(behaviour));
}

bool UiSpriteClass::Bind(lua_State* L)
{
    // If the class registration fails, Bind stops before any function is added.
    if (!Register(L, *this, kName))
        return false;
    ScriptValueList params;
    // Each handle list is one typed pointer slot; the null only fixes its type, and the callee
    // writes the real pointer into the result.
    params.AddPointer<UiSpriteParams>(nullptr);
    ScriptValueList button;
    button.AddPointer<UiSpriteButton>(nullptr);
    ScriptValueList sprite;
    sprite.AddPointer<UiSpriteItem>(nullptr);
    // The builder signatures come out as s, p, b, s for createButton and s, p, b for createSprite,
    // matching the test's spbs and spb.
    ScriptValueList buttonArguments = ScriptValueList::Of("s");
    buttonArguments.AddAll(params);
    buttonArguments.AddAll(ScriptValueList::Of("bs"));
    ScriptValueList spriteArguments = ScriptValueList::Of("s");
    spriteArguments.AddAll(params);
    spriteArguments.AddAll(ScriptValueList::Of("b"));

    // Each later AddMethod runs only while bound is still true, so the first failure skips all the
    // rest, but EndRegistration still runs.
    bool bound = AddMethod("createParams", &UiSpriteClass::CreateParams, ScriptValueList::Of("sfff"), params);
    bound = bound && AddMethod("createButton", &UiSpriteClass::CreateButton, buttonArguments, button);
    // Table order is registration order, so each of the three builder names is registered at the
    // place of its row.
    for (const Decoration& decoration : kDecorations) {
        const std::string_view name = decoration.name;
        if (name == "createSprite") {
            bound = bound && AddMethod("createSprite", &UiSpriteClass::CreateSprite, spriteArguments, sprite);
            continue;
        }
        if (name == "setTextureId") {
            // setTextureId accepts a string, does nothing and returns no values.
            bound = bound && AddMethod("setTextureId", [](ScriptValueList&, ScriptValueList&) {}, ScriptValueList::Of("s"), {});
            continue;
        }
        if (name == "setRollOverVisible") {
            bound = bound && AddMethod("setRollOverVisible", &UiSpriteClass::SetRollOverVisible, ScriptValueList::Of("sb"), {});
            continue;
        }
        const Target target = decoration.target;
        const Apply apply = decoration.apply;
        // Button rows return a button handle, Sprite rows return a sprite handle, and
        // SpriteQuietly rows return nothing.
        const ScriptValueList& results =
            target == Target::Button ? button : target == Target::Sprite ? sprite : ScriptValueList();
        bound = bound && AddMethod(
                             decoration.name,
                             ScriptCallee([this, target, apply](ScriptValueList& a, ScriptValueList& r) {
                                 // Sprite and SpriteQuietly rows act on the last sprite even if a
                                 // button was made after it, because the two lists are separate.
                                 UiSpriteItem* item = target == Target::Button
                                                          ? static_cast<UiSpriteItem*>(m_buttons.Last())
                                                          : m_sprites.Last();
                                 // Returning false refuses the call, so the script gets no values
                                 // and nothing changes, which is what happens before the first
                                 // item of that kind exists.
                                 if (item == nullptr)
                                     return false;
                                 apply(*item, *this, a);
                                 // Quiet rows have no result slot to write.
                                 if (target != Target::SpriteQuietly)
                                     r.At(0)->value.pointer = item;
                                 return true;
                             }),
                             ScriptValueList::Of(decoration.arguments), results);
    }
    EndRegistration();
    return bound;
}

bool UiSpriteClass::CreateParams(ScriptValueList& arguments, ScriptValueList& results)
{
    auto params = std::make_unique<UiSpriteParams>();
    // Arguments sfff: the texture name, then x, y and z.
    params->textureName = arguments.StringAt(0);
    params->position = {arguments.FloatAt(1), arguments.FloatAt(2), arguments.FloatAt(3)};
    // The handle points at the record owned by m_params and stays valid until the class object
    // dies.
    results.At(0)->value.pointer = &m_params.Append(std::move(params));
    return true;
}

bool UiSpriteClass::CreateButton(ScriptValueList& arguments, ScriptValueList& results)
{
    // The params record is copied, so several builders can use the same record. The arguments are
    // the name, the params, visible, and string 3, which is hashed for the button.
    const UiSpriteParams params = *static_cast<const UiSpriteParams*>(arguments.PointerAt(1));
    auto button = std::make_unique<UiSpriteButton>(StringHash(arguments.StringAt(0)), params,
                                                   StringHash(arguments.StringAt(3)));
    button->visible = arguments.BoolAt(2);
    // The home position starts out at the params position.
    button->homePosition = params.position;
    results.At(0)->value.pointer = &m_buttons.Append(std::move(button));
    return true;
}

bool UiSpriteClass::CreateSprite(ScriptValueList& arguments, ScriptValueList& results)
{
    const UiSpriteParams params = *static_cast<const UiSpriteParams*>(arguments.PointerAt(1));
    auto sprite = std::make_unique<UiSpriteItem>(StringHash(arguments.StringAt(0)), params);
    sprite->visible = arguments.BoolAt(2);
    sprite->homePosition = params.position;
    results.At(0)->value.pointer = &m_sprites.Append(std::move(sprite));
    return true;
}

bool UiSpriteClass::SetRollOverVisible(ScriptValueList& arguments, ScriptValueList&)
{
    // The name is hashed and looked up through the user interface system. A name that is not a
    // button, or is unknown, is ignored, and the call always succeeds with no values.
    const std::shared_ptr<UiElement> element = m_ui.FindItem(StringHash(arguments.StringAt(0)));
    if (UiSpriteButton* button = AsButton(element.get()))
        button->rolloverShown = arguments.BoolAt(1);
    return true;
}
