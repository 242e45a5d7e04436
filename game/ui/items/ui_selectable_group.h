#pragma once
// UiSelectableGroup: an element that holds other elements of its page (sprite items and buttons,
// font items, other groups) and keeps one of them selected. The plain group stores what it is
// given: its `MoveSelection` makes the delta itself the selected index. The kinds that derive
// from it show the selection in their own way and lay their elements out.
//
// The selected index is never checked against the element list: every read of the selected
// element clamps it to the last element (a negative index included). Groups are values: the Lua
// classes build them and the pages hold copies, which share the elements and copy the rest.

#include "engine/core/math/vector.h"
#include "game/ui/items/ui_element.h"
#include "game/ui/script_system.h"

#include <cstdint>
#include <memory>
#include <vector>

class UiSpriteButton;

// A Lua function the group calls with its new selected index after each move.
using UiGroupFunction = ScriptCall;

class UiSelectableGroup : public UiElement {
public:
    enum Layout : int32_t { kLayoutNone = 0, kLayoutHorizontal = 1, kLayoutVertical = 2, kLayoutGrid = 3 };

    UiSelectableGroup(uint32_t id, uint32_t typeId, int32_t layout = kLayoutNone, uint32_t scriptStateId = 0,
                      bool looping = false);

    // Groups are not updated by the page: their elements are, as elements of the page.
    void Update(float) override {}
    bool IsGroup() const override { return true; }

    // Puts the selection back on the first element; false when the group cannot lay out.
    virtual bool Initialise();
    uint32_t GetId() const { return id; }
    virtual void MoveSelection(int32_t delta) { selectedIndex = delta; }
    // Selects the separated last item or returns from it; false when nothing toggled.
    virtual bool ToggleSeparatedItem(bool) { return false; }
    virtual void SetSelectedIndex(int32_t index) { selectedIndex = index; }
    virtual void RefreshLayout() {}

    void AddElement(std::shared_ptr<UiElement> element, bool isSelectable);
    // Calls each function in order with the selected index; results are not read.
    void RunFunctions();
    // 0 when the selected element is no button, else what its Press gives.
    int32_t PressSelected();
    // The selected button's link; 0 when the selected element is no button.
    uint32_t GetSelectedButtonLinkId() const;
    // Shows only the selected element when `show`, else none.
    void ShowSelectedOnly(bool show);

    // The element at the index, clamped to the last; null for an empty group.
    UiElement* ElementAt(int32_t index) const;
    UiElement* SelectedElement() const { return ElementAt(selectedIndex); }
    // The element at the index when it is a sprite button.
    UiSpriteButton* ButtonAt(size_t index) const;
    int32_t ElementCount() const { return int32_t(elements.size()); }
    // selectedIndex + delta wrapped once into the element list (an empty list keeps it).
    int32_t WrappedIndex(int32_t delta) const;
    // selectedIndex + delta, wrapped once at either end while `looping`; may lie outside.
    int32_t SteppedIndex(int32_t delta) const;

    std::vector<std::shared_ptr<UiElement>> elements;
    int32_t selectedIndex = 0;
    int32_t previousSelectedIndex = 0;
    bool movingForward = false;
    float3 selectedScale{1, 1, 1};
    float3 sideScaleNear{1, 1, 1};
    float3 sideScaleFar{1, 1, 1};
    float sideOpacityNear = 1.0f;
    float sideOpacityFar = 1.0f;
    int32_t layout = kLayoutNone;
    std::vector<UiGroupFunction> functions;
    uint32_t scriptStateId = 0;
    bool inactiveHide = true;
    bool ignoreVisibility = false;      // stored and copied; nothing reads it
    bool ignoreRepositioning = false;
    uint32_t slotCount = 0;             // slots of a highlight scroll group
    bool looping = false;
    std::vector<uint8_t> selectable;    // parallel to `elements`
};

// The element kinds the groups and the navigation tell apart.
bool IsSpriteKind(const UiElement& element);
// A scroll group or a highlight scroll group.
bool IsScrollKind(const UiElement& element);
// The element as a sprite button; null for any other kind (or none).
UiSpriteButton* AsButton(UiElement* element);
