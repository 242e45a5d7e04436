/*
 * Base behaviour shared by all selectable groups. `AddElement` keeps `elements` and `selectable`
 * in step. `RunFunctions` hands the selected index to each script function. `PressSelected` and
 * `GetSelectedButtonLinkId` act on the selected element through the clamped `ElementAt`.
 * `WrappedIndex` and `SteppedIndex` compute candidate indices for the derived groups' moves. The
 * free functions tell element kinds apart by their type id.
 */
#include "game/ui/items/ui_selectable_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_button.h"

UiSelectableGroup::UiSelectableGroup(uint32_t id, uint32_t typeId, int32_t layout, uint32_t scriptStateId,
                                     bool looping)
    : UiElement(id, typeId), layout(layout), scriptStateId(scriptStateId), looping(looping)
{
}

bool UiSelectableGroup::Initialise()
{
    selectedIndex = 0;
    return true;
}

void UiSelectableGroup::AddElement(std::shared_ptr<UiElement> element, bool isSelectable)
{
    // A null element is dropped together with its flag, so both lists keep the same length.
    if (!element)
        return;
    elements.push_back(std::move(element));
    selectable.push_back(isSelectable);
}

void UiSelectableGroup::RunFunctions()
{
    ScriptSystem* scripts = ScriptSystem::Instance();
    // Without a script system no function is called.
    if (scripts == nullptr)
        return;
    for (UiGroupFunction& function : functions) {
        // Each function receives the selected index as its int argument just before its call.
        function.arguments.SetInt(&selectedIndex);
        scripts->CallGlobal(scriptStateId, function.function.c_str(), function.arguments, &function.results);
    }
}

int32_t UiSelectableGroup::PressSelected()
{
    UiSpriteButton* button = AsButton(SelectedElement());
    return button != nullptr ? button->Press() : 0;
}

uint32_t UiSelectableGroup::GetSelectedButtonLinkId() const
{
    const UiSpriteButton* button = AsButton(SelectedElement());
    return button != nullptr ? button->linkId : 0;
}

void UiSelectableGroup::ShowSelectedOnly(bool show)
{
    for (size_t i = 0; i < elements.size(); ++i) {
        // Only sprite items and sprite buttons change visibility; fonts and sub-groups keep
        // theirs.
        if (IsSpriteKind(*elements[i]))
            static_cast<UiSpriteItem&>(*elements[i]).visible = show && int32_t(i) == selectedIndex;
    }
}

UiElement* UiSelectableGroup::ElementAt(int32_t index) const
{
    if (elements.empty())
        return nullptr;
    // With two elements, an index of -1 or 5 both read element 1.
    return index < 0 || size_t(index) >= elements.size() ? elements.back().get() : elements[size_t(index)].get();
}

UiSpriteButton* UiSelectableGroup::ButtonAt(size_t index) const
{
    return index < elements.size() ? AsButton(elements[index].get()) : nullptr;
}

int32_t UiSelectableGroup::WrappedIndex(int32_t delta) const
{
    const int32_t index = selectedIndex + delta;
    const int32_t count = ElementCount();
    // With count 3 and selection 0, a delta of 5 gives 5 - 3 = 2, while a delta of -7 gives -7 + 3
    // = -4, still outside the list. With count 0 the index comes back unchanged.
    if (index < count)
        return index < 0 ? index + count : index;
    return index - count;
}

int32_t UiSelectableGroup::SteppedIndex(int32_t delta) const
{
    const int32_t count = ElementCount();
    int32_t index = selectedIndex + delta;
    // With count 4 and looping, -1 becomes 3. Without looping, -1 is returned as it is and the
    // caller must reject it.
    if (looping) {
        if (index < 0)
            index += count;
        if (index >= count)
            index -= count;
    }
    return index;
}

bool IsSpriteKind(const UiElement& element)
{
    return element.typeId == kUiSpriteItemId || element.typeId == kUiSpriteButtonId;
}

bool IsScrollKind(const UiElement& element)
{
    return element.typeId == kUiSelectableScrollGroupId || element.typeId == kUiSelectableHighlightScrollGroupId;
}

UiSpriteButton* AsButton(UiElement* element)
{
    // The type id is checked first, so the static cast only ever sees a sprite button.
    return element != nullptr && element->typeId == kUiSpriteButtonId ? static_cast<UiSpriteButton*>(element)
                                                                       : nullptr;
}
