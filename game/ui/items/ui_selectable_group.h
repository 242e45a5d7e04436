#pragma once
// UiSelectableGroup: an element that holds other elements of its page and keeps one of them
// selected. So far the part the page update reads: the elements, the selection, the layout the
// navigation asks for and whether linked buttons may move it.

#include "game/ui/items/ui_element.h"

#include <memory>
#include <vector>

class UiSelectableGroup : public UiElement {
public:
    enum Layout : int32_t { kLayoutNone = 0, kLayoutHorizontal = 1, kLayoutVertical = 2, kLayoutGrid = 3 };

    UiSelectableGroup(uint32_t id, uint32_t typeId) : UiElement(id, typeId) {}

    // Groups are not updated by the page: their elements are, as elements of the page.
    void Update(float) override {}
    bool IsGroup() const override { return true; }
    // Puts the selection back on the first element; true when done.
    virtual bool Initialise()
    {
        selectedIndex = 0;
        return true;
    }

    std::vector<std::shared_ptr<UiElement>> elements;
    int32_t selectedIndex = 0;
    int32_t layout = kLayoutNone;
    bool ignoreRepositioning = false;
};
