// The navigation step of UiControlManager::Update: a controller that may navigate moves the
// selection of the current page along its main group's layout (grid, vertical or horizontal
// list) and its first sub-group's, and presses the selected item with its accept action.

#include "game/states/frontend/ui_control_manager.h"

#include "engine/platform/input_context.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/states/frontend/frontend_input_names.h"
#include "game/states/frontend/playlist_races_script.h"
#include "game/ui/user_interface_system.h"

namespace {

// Layout codes as GetCurrentGroupLayout and GetCurrentSubGroupLayout report them; any other code
// moves nothing. The two axis codes tell MoveGridSelection whether a step changes the column or
// the row.
constexpr int32_t kHorizontalLayout = 1;
constexpr int32_t kVerticalLayout = 2;
constexpr int32_t kGridLayout = 3;
constexpr int32_t kGridColumn = 1;
constexpr int32_t kGridRow = 2;

// Gives null when the settings system is missing or the index is outside its slots, so a negative
// index or one past the last slot chooses nobody.
const PlayerSlot* CarSelectSlot(int32_t index)
{
    const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    return players != nullptr && index >= 0 && size_t(index) < players->Slots.size() ? &players->Slots[size_t(index)]
                                                                                       : nullptr;
}

}  // namespace

// The main group goes first and the sub-group second, so one update can move both. The popup flag
// is read before the main group runs because a press there may close the popup.
void UiControlManager::NavigationStep(int32_t controller, const InputContext& context)
{
    if (!MayNavigate(controller))
        return;
    const uint32_t accept = AcceptAction();
    const bool popupShown = m_ui.popupActive;
    switch (m_ui.GetCurrentGroupLayout()) {
    case kGridLayout: NavigateGrid(context, accept); break;
    case kVerticalLayout: NavigateList(context, accept, false); break;
    case kHorizontalLayout: NavigateList(context, accept, true); break;
    default: break;
    }
    // A press that closed a popup moves nothing on the page beneath.
    if (popupShown && !m_ui.popupActive)
        return;
    NavigateSubGroup(context);
}

// Nobody navigates while a lobby accept is pending. Outside car selection each controller keeps
// its own active flag, and `controller` must index m_activeControllers. During car selection only
// the choosing player's controller passes.
bool UiControlManager::MayNavigate(int32_t controller) const
{
    if (m_lobbyAccept)
        return false;
    if (s_carSelectPlayerIndex == kNoCarSelectPlayer)
        return m_activeControllers[size_t(controller)] != 0;
    const PlayerSlot* slot = CarSelectSlot(s_carSelectPlayerIndex);
    return slot != nullptr && slot->controller == controller;
}

// ACCEPT, but SPACE for the keyboard's SPACE player choosing a car.
uint32_t UiControlManager::AcceptAction() const
{
    const PlayerSlot* slot = CarSelectSlot(s_carSelectPlayerIndex);
    if (m_ui.GetCurrentPageId() == menu_page::kCarSelect && slot != nullptr && slot->joinKind == kJoinSpace)
        return menu_action::kAcceptSpace;
    return menu_action::kAccept;
}

// Each held direction moves the grid once and plays the cursor sound. Right and left held together
// both run, so the selection ends where it began but the sound plays twice.
void UiControlManager::NavigateGrid(const InputContext& context, uint32_t accept)
{
    const struct {
        bool moved;
        int32_t delta;
        int32_t axis;
    } moves[] = {{context.NavigationRight(), 1, kGridColumn},
                 {context.NavigationLeft(), -1, kGridColumn},
                 {context.NavigationUp(), -1, kGridRow},
                 {context.NavigationDown(), 1, kGridRow}};
    for (const auto& move : moves) {
        if (move.moved) {
            m_ui.MoveGridSelection(move.delta, move.axis);
            PlayUiSound(kCursorSound);
        }
    }
    // A press is ignored while the page animates, so it cannot land on an item that is still
    // moving.
    if (WasActionPressed(context, accept) && !m_ui.IsCurrentPageAnimating())
        PlayPressSound(m_ui.PressGridSelection());
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    // Square adds a race only when SetActiveGridSlots(1) accepts the extra slot. The decline sound
    // plays even without a playlist.
    if (WasActionPressed(context, menu_action::kSquare) && m_ui.SetActiveGridSlots(1)) {
        if (playlist != nullptr)
            AddNewRace(*playlist);
        PlayUiSound(kDeclineSound);
    }
    if (WasActionPressed(context, menu_action::kRemove) && m_ui.SetActiveGridSlots(-1)) {
        // The playlist keeps at least one race: with two races Remove leaves one, and with one it
        // removes nothing. Track indices are popped only when there are any.
        if (playlist != nullptr && playlist->Data.races.size() > 1) {
            playlist->Data.races.pop_back();
            if (!playlist->Data.trackIndices.empty())
                playlist->Data.trackIndices.pop_back();
        }
        PlayUiSound(kDeclineSound);
    }
}

// Vertical lists step by -1 for up and +1 for down. Horizontal lists ignore every direction while
// the page animates, step with left and right, and pass up and down on as one identical call. The
// cursor sound plays at most once per update, and only when some move reports success.
void UiControlManager::NavigateList(const InputContext& context, uint32_t accept, bool horizontal)
{
    bool moved = false;
    if (!horizontal) {
        if (context.NavigationUp())
            moved |= m_ui.MoveGroupSelection(-1, false);
        if (context.NavigationDown())
            moved |= m_ui.MoveGroupSelection(1, false);
    } else if (!m_ui.IsCurrentPageAnimating()) {
        if (context.NavigationRight())
            moved |= m_ui.MoveGroupSelection(1, false);
        if (context.NavigationLeft())
            moved |= m_ui.MoveGroupSelection(-1, false);
        if (context.NavigationUp())
            moved |= m_ui.MoveGroupSelection(0, true);
        if (context.NavigationDown())
            moved |= m_ui.MoveGroupSelection(0, true);
    }
    if (moved)
        PlayUiSound(kCursorSound);
    if (WasActionPressed(context, accept) && !m_ui.IsCurrentPageAnimating())
        PlayPressSound(m_ui.PressSelectedButton(0));
}

// Grid sub-groups and pages without a sub-group are skipped. Unlike the main list, there is no
// animation check and the sound does not wait for the move to succeed. With both directions held,
// +1 is applied and then -1.
void UiControlManager::NavigateSubGroup(const InputContext& context)
{
    const int32_t layout = m_ui.GetCurrentSubGroupLayout();
    const bool horizontal = layout == kHorizontalLayout;
    if (!horizontal && layout != kVerticalLayout)
        return;
    const bool back = horizontal ? context.NavigationLeft() : context.NavigationUp();
    const bool on = horizontal ? context.NavigationRight() : context.NavigationDown();
    if (on) {
        m_ui.MoveSubGroupSelection(1);
        PlayUiSound(kCursorSound);
    }
    if (back) {
        m_ui.MoveSubGroupSelection(-1);
        PlayUiSound(kCursorSound);
    }
}
