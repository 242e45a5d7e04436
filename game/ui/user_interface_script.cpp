/*
 * Registers the Lua class that page scripts use to build and drive a UserInterfaceSystem. Bind
 * registers the class, then adds each function with its argument and result type letters (s
 * string, b boolean, u unsigned, i signed) and a lambda that converts the arguments and forwards
 * them to the system held by reference. Names given by scripts become ids by hashing, so a page or
 * item is found under the hash of the same name it was added with. Registration stops at the first
 * failure, but EndRegistration still runs and Bind reports the failure.
 */
#include "game/ui/user_interface_script.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_display_group.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_selectable_appearence_group.h"
#include "game/ui/items/ui_selectable_grid_group.h"
#include "game/ui/items/ui_selectable_highlight_group.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_selectable_scroll_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/ui_game_services.h"
#include "game/ui/user_interface_system.h"

namespace {

using Values = ScriptValueList;

// Every page, item and group id a script passes is the hash of its name, so equal names meet at
// the same id.
uint32_t IdAt(const Values& a, size_t n)
{
    return StringHash(a.StringAt(n));
}

// Slots arrive unsigned and are narrowed to the int32_t the system takes.
int32_t SlotAt(const Values& a, size_t n)
{
    return int32_t(a.UIntAt(n));
}

Values Results(const char* letters)
{
    return Values::Of(letters);
}

}  // namespace

template <class T>
bool UserInterfaceScript::AddCopyFunction(const char* name)
{
    // The signature is a name, then a handle declared as a T; the lambda reads that handle back at
    // index 1.
    Values arguments = Values::Of("s");
    arguments.AddPointer<T>(nullptr);
    UserInterfaceSystem& ui = m_system;
    return AddMethod(
        name,
        [&ui](Values& a, Values&) {
            const auto& given = *static_cast<const T*>(a.PointerAt(1));
            // The page gets a new shared T copy-constructed from the script's object, not the
            // script's object itself.
            ui.AddElementToPage(IdAt(a, 0), std::make_shared<T>(given));
        },
        arguments, {});
}

bool UserInterfaceScript::Bind(lua_State* L)
{
    // Nothing is added unless the class itself registers.
    if (!Register(L, *this, kName))
        return false;
    UserInterfaceSystem& ui = m_system;
    bool bound = AddMethod(
        "addPage", [&ui](Values& a, Values&) { ui.AddPage(IdAt(a, 0), a.BoolAt(1), IdAt(a, 2), a.StringAt(0)); }, Values::Of("sbs"), {});
    // Each registration runs only while every one before it succeeded, so the first failure skips
    // the rest.
    bound = bound && AddCopyFunction<UiSpriteItem>("addUiSpriteItem");
    bound = bound && AddCopyFunction<UiSpriteButton>("addUiSpriteButton");
    bound = bound && AddCopyFunction<UiFontItem>("addUiFontItem");
    bound = bound && AddCopyFunction<UiSelectableHighlightScrollGroup>("addUiHighlightScrollGroup");
    bound = bound && AddCopyFunction<UiSelectableHighlightGroup>("addUiHighlightGroup");
    bound = bound && AddCopyFunction<UiSelectableScrollGroup>("addScrollGroup");
    bound = bound && AddCopyFunction<UiSelectableAppearenceGroup>("addAppearenceGroup");
    bound = bound && AddCopyFunction<UiSelectableGridGroup>("addGridGroup");
    bound = bound && AddCopyFunction<UiSelectableGroup>("addGroup");
    bound = bound && AddCopyFunction<UiDisplayGroup>("addDisplayGroup");
    // Wraps AddMethod in the same short-circuit; bound is captured by reference, so each call sees
    // the earlier results.
    const auto add = [this, &bound](const char* name, const char* arguments, const char* results, auto callee) {
        bound = bound && AddMethod(name, callee, Values::Of(arguments), Results(results));
    };
    add("changeToPage", "s", "", [&ui](Values& a, Values&) { ui.changeToPage(IdAt(a, 0)); });
    add("setCurrentPageId", "s", "", [&ui](Values& a, Values&) { ui.SetCurrentPageId(IdAt(a, 0)); });
    add("checkCurrentPageId", "s", "b",
        [&ui](Values& a, Values& r) { r.At(0)->value.boolean = ui.IsCurrentPageId(IdAt(a, 0)); });
    add("checkPreviousPageId", "s", "b",
        [&ui](Values& a, Values& r) { r.At(0)->value.boolean = ui.IsPreviousPageId(IdAt(a, 0)); });
    add("isRaceFinished", "", "b", [](Values&, Values& r) {
        const UiGameServices& game = GetUiGameServices();
        // False when the game supplies no race service.
        r.At(0)->value.boolean = game.isRaceFinished && game.isRaceFinished();
    });
    add("setPageMultiController", "sb", "",
        [&ui](Values& a, Values&) { ui.SetPageMultiController(IdAt(a, 0), a.BoolAt(1)); });
    add("setPageGroupId", "sus", "",
        [&ui](Values& a, Values&) { ui.setPageGroupId(IdAt(a, 0), SlotAt(a, 1), IdAt(a, 2)); });
    add("setPageSubGroupId", "sus", "",
        [&ui](Values& a, Values&) { ui.SetPageSubGroupId(IdAt(a, 0), SlotAt(a, 1), IdAt(a, 2)); });
    add("reinitialiseSelection", "u", "", [&ui](Values& a, Values&) { ui.ReinitialiseSelection(SlotAt(a, 0)); });
    add("reinitialiseSubSelection", "u", "", [&ui](Values& a, Values&) { ui.ReinitialiseSubSelection(SlotAt(a, 0)); });
    add("reinitialiseAllSubSelection", "u", "",
        [&ui](Values& a, Values&) { ui.ReinitialiseAllSubSelection(SlotAt(a, 0)); });
    add("renderCurrentGroup", "ub", "", [&ui](Values& a, Values&) { ui.ShowCurrentGroup(SlotAt(a, 0), a.BoolAt(1)); });
    add("renderGroup", "usb", "",
        [&ui](Values& a, Values&) { ui.ShowGroup(SlotAt(a, 0), IdAt(a, 1), a.BoolAt(2)); });
    add("renderCurrentSubGroup", "ub", "",
        [&ui](Values& a, Values&) { ui.ShowCurrentSubGroup(SlotAt(a, 0), a.BoolAt(1)); });
    add("renderAllSubGroup", "ub", "", [&ui](Values& a, Values&) { ui.ShowAllSubGroups(SlotAt(a, 0), a.BoolAt(1)); });
    // The first argument is accepted but unused; only the item name at index 1 is looked up.
    add("renderItem", "ssb", "", [&ui](Values& a, Values&) { ui.renderItem(IdAt(a, 1), a.BoolAt(2)); });
    // Forwards to SetPageVisible and draws nothing itself.
    add("renderPage", "sb", "", [&ui](Values& a, Values&) { ui.SetPageVisible(IdAt(a, 0), a.BoolAt(1)); });
    add("setPopupActive", "sb", "", [&ui](Values& a, Values&) { ui.SetPopupActive(IdAt(a, 0), a.BoolAt(1)); });
    // The text functions join the chain at this point, so a failure before them leaves them
    // unregistered.
    bound = bound && AddTextFunctions();
    add("setCurrentGroupIndex", "uu", "",
        [&ui](Values& a, Values&) { ui.setCurrentGroupIndex(SlotAt(a, 0), int32_t(a.UIntAt(1))); });
    add("getCurrentSelectableGroupIndex", "u", "u",
        [&ui](Values& a, Values& r) { r.At(0)->value.uinteger = uint32_t(ui.GetCurrentGroupIndex(SlotAt(a, 0))); });
    add("setGroupIndex", "suu", "",
        [&ui](Values& a, Values&) { ui.SetGroupIndex(IdAt(a, 0), SlotAt(a, 1), a.UIntAt(2)); });
    add("getGroupIndex", "s", "u",
        [&ui](Values& a, Values& r) { r.At(0)->value.uinteger = uint32_t(ui.GetGroupIndex(IdAt(a, 0))); });
    // Signed, so that the removal -1 arrives as itself.
    add("setActiveGridSlots", "i", "", [&ui](Values& a, Values&) { ui.SetActiveGridSlots(a.IntAt(0)); });
    add("backToPreviousPage", "", "", [&ui](Values&, Values&) { ui.GoBackWithSound(); });
    add("clearPageHistory", "", "", [&ui](Values&, Values&) { ui.ClearPageHistory(); });
    add("setPopulatedSlots", "su", "", [&ui](Values& a, Values&) { ui.SetPopulatedSlots(IdAt(a, 0), a.UIntAt(1)); });
    // The page name is ignored, and the one active ticker is cleared.
    add("clearTicker", "s", "", [&ui](Values&, Values&) { ui.ClearActiveTicker(); });
    add("setEntireGroupIndex", "u", "", [&ui](Values& a, Values&) { ui.SetEntireGroupIndex(int32_t(a.UIntAt(0))); });
    add("reinitialiseCurrentGrid", "", "", [&ui](Values&, Values&) { ui.ReinitialiseCurrentGrid(); });
    // Accepts a string and does nothing, so scripts that call it still run.
    add("showLog", "s", "", [](Values&, Values&) {});
    add("resetDamnBitches", "", "", [&ui](Values&, Values&) { ui.ResetCurrentSelection(); });
    // Always reports platform 1.
    add("getPlatform", "", "i", [](Values&, Values& r) { r.At(0)->value.integer = 1; });
    add("getPlatformByController", "", "i", [](Values&, Values& r) {
        const UiGameServices& game = GetUiGameServices();
        // Reports 1 with a controller and 2 otherwise, including when the service is absent.
        r.At(0)->value.integer = game.usesController && game.usesController() ? 1 : 2;
    });
    add("exitFromGame", "", "", [](Values&, Values&) {
        // Shows the quit confirmation popup rather than exiting; without the error service,
        // nothing happens.
        if (const auto& show = GetUiGameServices().showError)
            show(kQuitError);
    });
    add("getNumActivePlayers", "", "u", [](Values&, Values& r) {
        const auto& count = GetUiGameServices().activePlayerCount;
        // Reports 0 when the game gives no player count.
        r.At(0)->value.uinteger = count ? count() : 0;
    });
    add("callFunctionAndOnlineCheck", "sss", "", [](Values& a, Values&) {
        if (const auto& call = GetUiGameServices().callAfterOnlineCheck)
            call(a.StringAt(0), a.StringAt(1), a.StringAt(2));
    });
    add("showLeaderBoardDialog", "", "", [](Values&, Values&) {
        if (const auto& show = GetUiGameServices().showError)
            show(kLeaderboardWaitError);
    });
    add("hideLeaderBoardDialog", "", "", [](Values&, Values&) {
        const UiGameServices& game = GetUiGameServices();
        // Hides the popup only when it is the leaderboard wait, so any other error on screen stays
        // up.
        if (game.shownError && game.hideError && game.shownError() == kLeaderboardWaitError)
            game.hideError();
    });
    add("startCredits", "", "", [](Values&, Values&) {
        if (const auto& start = GetUiGameServices().startCredits)
            start();
    });
    // Runs even after a failure and closes the class; the returned value still reports the
    // failure.
    EndRegistration();
    return bound;
}

bool UserInterfaceScript::AddTextFunctions()
{
    UserInterfaceSystem& ui = m_system;
    // Sets the text of any sprite-kind item; unknown ids and items of other kinds are ignored.
    const auto spriteText = [&ui](Values& a, Values&) {
        const std::shared_ptr<UiElement> element = ui.FindItem(IdAt(a, 0));
        if (element && IsSpriteKind(*element))
            static_cast<UiSpriteItem&>(*element).SetText(a.StringAt(1));
    };
    const auto tickerText = [&ui](Values& a, Values&) {
        const std::shared_ptr<UiElement> element = ui.FindItem(IdAt(a, 0));
        // Only buttons take ticker text; for anything else, AsButton gives null.
        if (UiSpriteButton* button = AsButton(element.get()))
            button->SetTickerText(a.StringAt(1));
    };
    const auto fontText = [&ui](Values& a, Values&) {
        const std::shared_ptr<UiElement> element = ui.FindItem(IdAt(a, 0));
        // Only exact font items take this text.
        if (element && element->typeId == kUiFontItemId)
            static_cast<UiFontItem&>(*element).SetText(a.StringAt(1));
    };
    bool bound = true;
    // Each lambda is registered under two names with the same two-string signature; both button
    // text names use the sprite setter.
    for (const char* name : {"updateButtonTextId", "updateButtonText"})
        bound = bound && AddMethod(name, spriteText, Values::Of("ss"), {});
    for (const char* name : {"updateButtonTickerTextId", "updateButtonTickerText"})
        bound = bound && AddMethod(name, tickerText, Values::Of("ss"), {});
    for (const char* name : {"updateSpriteText", "updateSpriteTextId"})
        bound = bound && AddMethod(name, spriteText, Values::Of("ss"), {});
    for (const char* name : {"updateFontText", "updateFontTextId"})
        bound = bound && AddMethod(name, fontText, Values::Of("ss"), {});
    return bound;
}
