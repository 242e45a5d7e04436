/*
 * Lays out buttons as a carousel over a list of slots and slides them when the selection moves.
 * RoleOf places an element index around selectedIndex, wrapping at the slot count, and LookOf
 * turns a role into a slot position, offset, scale and opacity. Initialise and SetSelectedIndex
 * place every button at once. MoveSelection sets the index and movingForward, then Animate starts
 * each button at the look SourceOf names and lets the button's timed transition slide it.
 * Initialise and Animate both record previousSelectedIndex, so Animate skips when nothing changed.
 */
#include "game/ui/items/ui_selectable_scroll_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_sprite_button.h"

namespace {

using Role = UiSelectableScrollGroup::Role;

// Stops a running slide without committing it. The caller then writes position, offset and scale
// outright, and the zeroed shares keep the partial movement out of the world matrix.
void ClearTimedTransition(UiSpriteItem& item)
{
    item.transitionDuration = 0;
    item.transitionElapsed = 0;
    item.scaleDelta = item.scaleNow = {0, 0, 0};
    item.positionDelta = item.positionNow = {0, 0, 0};
    item.offsetDelta = item.offsetNow = {0, 0, 0};
}

bool IsAfterSelection(Role role)
{
    return role == Role::Next || role == Role::Next2;
}

bool IsBeforeSelection(Role role)
{
    return role == Role::Prev || role == Role::Prev2;
}

}  // namespace

UiSelectableScrollGroup::UiSelectableScrollGroup(uint32_t id, int32_t layout, uint32_t scriptStateId)
    : UiSelectableGroup(id, kUiSelectableScrollGroupId, layout, scriptStateId)
{
}

void UiSelectableScrollGroup::AddSlot(const float3& position, bool flag, const float3& offset)
{
    slotPositions.push_back(position);
    slotFlags.push_back(flag);
    slotOffsets.push_back(offset);
}

// With 5 slots, s = 0 gives next 1, next2 2, prev 4 and prev2 3, while s = 4 gives next 0, next2
// 1, prev 3 and prev2 2. The checks run in the order selected, next, prev, next2, prev2, so where
// two roles share an index the earlier one wins.
Role UiSelectableScrollGroup::RoleOf(int32_t index) const
{
    const int64_t s = selectedIndex;
    const int64_t n = int64_t(slotPositions.size());
    int64_t prev = n - 1, prev2 = n - 2;
    if (s >= 2) {
        prev = s - 1;
        prev2 = s - 2;
    } else if (s == 1) {
        prev = 0;
        prev2 = n - 1;
    }
    int64_t next = 0, next2 = 0;
    if (s < n - 2) {
        next = s + 1;
        next2 = s + 2;
    } else if (s == n - 2) {
        next = n - 1;
    } else if (s == n - 1) {
        next2 = 1;
    }
    if (index == s)
        return Role::Selected;
    if (index == next)
        return Role::Next;
    if (index == prev)
        return Role::Prev;
    if (index == next2)
        return Role::Next2;
    if (index == prev2)
        return Role::Prev2;
    return Role::None;
}

// An index outside the list gives its last entry, so the list must not be empty. Initialise and
// Animate return first when there are no slots.
const float3& UiSelectableScrollGroup::SlotAt(const std::vector<float3>& list, int32_t slot) const
{
    return slot < 0 || size_t(slot) >= list.size() ? list.back() : list[size_t(slot)];
}

// Selected and None both get slot 0, selectedScale and opacity 1. With 5 slots prev is slot 3 and
// prev2 slot 4. With fewer than 3 slots, next2's slot 2 falls back to the last slot.
UiSelectableScrollGroup::Look UiSelectableScrollGroup::LookOf(Role role) const
{
    const int32_t n = int32_t(slotPositions.size());
    int32_t slot = 0;
    Look look{{}, {}, selectedScale, 1.0f};
    switch (role) {
    case Role::Next:
        slot = 1;
        look.scale = sideScaleNear;
        look.opacity = sideOpacityNear;
        break;
    case Role::Prev:
        slot = n - 2;
        look.scale = sideScaleNear;
        look.opacity = sideOpacityNear;
        break;
    case Role::Next2:
        slot = 2;
        look.scale = sideScaleFar;
        look.opacity = sideOpacityFar;
        break;
    case Role::Prev2:
        slot = n - 1;
        look.scale = sideScaleFar;
        look.opacity = sideOpacityFar;
        break;
    default:
        break;
    }
    look.position = SlotAt(slotPositions, slot);
    look.offset = SlotAt(slotOffsets, slot);
    return look;
}

bool UiSelectableScrollGroup::Initialise()
{
    if (elements.size() < slotPositions.size())
        return false;
    if (slotPositions.empty())
        return true;
    previousSelectedIndex = selectedIndex;
    movingForward = false;
    const int32_t last = ElementCount() - 1;
    for (size_t i = 0; i < elements.size(); ++i) {
        UiSpriteButton* button = ButtonAt(i);
        if (button == nullptr)
            continue;
        ClearTimedTransition(*button);
        button->rolloverShown = false;
        const Role role = RoleOf(int32_t(i));
        if (role == Role::None) {
            button->visible = false;
            continue;
        }
        const Look look = LookOf(role);
        button->visible = true;
        button->position = {look.position.x, look.position.y, button->position.z};
        button->offset = look.offset;
        button->scale = look.scale;
        button->opacity = look.opacity;
        // No wrap-around shows at the list's ends: with the last element selected the next side is
        // transparent, and with the first selected the prev side is.
        if ((IsAfterSelection(role) && selectedIndex == last) || (IsBeforeSelection(role) && selectedIndex == 0))
            button->opacity = 0;
        button->rolloverShown = role == Role::Selected;
    }
    // Second pass: an index past the end of `selectable` counts as false, the text follows the
    // button's x and y, and opacityFrom equals opacityTo so no fade is pending.
    for (size_t i = 0; i < elements.size(); ++i) {
        UiSpriteButton* button = ButtonAt(i);
        if (button == nullptr)
            continue;
        ApplyLockLook(*button, i < selectable.size() && selectable[i]);
        button->textPosition = {button->position.x, button->position.y, button->textPosition.z};
        button->opacityFrom = button->opacityTo = button->opacity;
        button->SetOpacity(button->opacity);
    }
    return true;
}

// A delta of 0 counts as forward. An index outside 0..count-1 leaves the selection as it was.
void UiSelectableScrollGroup::MoveSelection(int32_t delta)
{
    const int32_t count = ElementCount();
    const int32_t index = SteppedIndex(delta);
    movingForward = delta >= 0;
    if (index >= 0 && index < count)
        selectedIndex = index;
    Animate();
}

// Jumps with no slide. Initialise's result is ignored, so with fewer elements than slots the index
// is stored but nothing is placed.
void UiSelectableScrollGroup::SetSelectedIndex(int32_t index)
{
    selectedIndex = index;
    Initialise();
}

// Moving forward, the new selected was next, next was next2, prev was selected and prev2 was prev.
// Next2 had no shown place, so it is only put there (`still`). Moving back mirrors this, with
// prev2 still.
UiSelectableScrollGroup::Look UiSelectableScrollGroup::SourceOf(Role role, bool& still, bool& faded) const
{
    const int32_t s = selectedIndex;
    still = false;
    faded = false;
    Look source{};
    switch (role) {
    case Role::Selected:
        source = LookOf(movingForward ? Role::Next : Role::Prev);
        break;
    case Role::Next:
        source = LookOf(movingForward ? Role::Next2 : Role::Selected);
        // Forward onto the last element: next is the wrapped-around element, so it is kept
        // transparent.
        faded = movingForward && s == ElementCount() - 1;
        break;
    case Role::Prev:
        source = LookOf(movingForward ? Role::Selected : Role::Prev2);
        faded = !movingForward && s == 0;
        break;
    case Role::Next2:
        still = movingForward;
        source = LookOf(movingForward ? Role::Next2 : Role::Next);
        faded = !movingForward && s == ElementCount() - 2;
        break;
    case Role::Prev2:
        still = !movingForward;
        source = LookOf(movingForward ? Role::Prev : Role::Prev2);
        faded = movingForward && s == 1;
        break;
    default:
        break;
    }
    return source;
}

// With 5 slots, moving forward from 0 to 1, element 1 starts at the next look on slot 1 and slides
// over kSlideSeconds to slot 0 with selectedScale and opacity 1. Element 0 slides from slot 0 to
// prev on slot 3.
void UiSelectableScrollGroup::Animate()
{
    if (previousSelectedIndex == selectedIndex || elements.empty() || slotPositions.empty())
        return;
    previousSelectedIndex = selectedIndex;
    std::vector<UiElement*> entries;
    for (const std::shared_ptr<UiElement>& element : elements)
        entries.push_back(element.get());
    // With fewer elements than slots, the list is padded with the first element. Each repeat is
    // the same button, so its last pass decides its state.
    while (entries.size() < slotPositions.size())
        entries.push_back(elements.front().get());
    for (size_t i = 0; i < entries.size(); ++i) {
        UiSpriteButton* button = AsButton(entries[i]);
        if (button == nullptr)
            continue;
        button->rolloverShown = false;
        ClearTimedTransition(*button);
        const Role role = RoleOf(int32_t(i));
        if (role == Role::None) {
            button->visible = false;
            button->opacityFrom = button->opacityTo = 0;
            continue;
        }
        bool still = false;
        bool faded = false;
        const Look target = LookOf(role);
        const Look source = SourceOf(role, still, faded);
        button->position = {source.position.x, source.position.y, button->position.z};
        button->offset = source.offset;
        button->scale = source.scale;
        button->opacityFrom = faded ? 0 : source.opacity;
        button->opacityTo = faded ? 0 : still ? source.opacity : target.opacity;
        // A still button gets no duration and stays at its source look, which equals its target.
        // The z axis never gets a delta.
        if (!still) {
            button->positionDelta = {target.position.x - source.position.x, target.position.y - source.position.y, 0};
            button->offsetDelta = target.offset - source.offset;
            button->scaleDelta = target.scale - source.scale;
            button->transitionDuration = kSlideSeconds;
        }
        button->rolloverShown = role == Role::Selected;
    }
    // Each entry starts at opacityFrom, and the slide fades it to opacityTo.
    for (UiElement* entry : entries) {
        if (UiSpriteButton* button = AsButton(entry)) {
            button->opacity = button->opacityFrom;
            button->SetOpacity(button->opacityFrom);
        }
    }
    RunFunctions();
}
