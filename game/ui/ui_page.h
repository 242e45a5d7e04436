#pragma once
// UiPage: one page of a user interface system: its elements in the order added, its id (and the
// name it was made from, when a script gave one), whether it is drawn, and per controller slot (0..3; slot 0 is the page's main group) the group and
// sub-group that take the input. Slots 1..3 are used only with `multiController`.

#include "game/ui/items/ui_element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UiPage {
public:
    static constexpr int32_t kSlotCount = 4;

    UiPage(uint32_t id, bool visible, uint32_t mainGroupId);

    // The first element with that id; empty when there is none.
    std::shared_ptr<UiElement> FindElement(uint32_t elementId) const;
    // Entry `slot` of the group slots; a slot past the end reads the last.
    uint32_t GroupSlot(int32_t slot) const { return groupSlots[ClampSlot(slot)]; }
    uint32_t SubGroupSlot(int32_t slot) const { return subGroupSlots[ClampSlot(slot)]; }
    void SetGroupSlot(int32_t slot, uint32_t groupId) { groupSlots[ClampSlot(slot)] = groupId; }
    void SetSubGroupSlot(int32_t slot, uint32_t groupId) { subGroupSlots[ClampSlot(slot)] = groupId; }

    std::vector<std::shared_ptr<UiElement>> elements;
    uint32_t id;
    std::string name;
    bool visible;
    std::array<uint32_t, kSlotCount> groupSlots;
    std::array<uint32_t, kSlotCount> subGroupSlots;
    bool multiController = false;

private:
    static int32_t ClampSlot(int32_t slot) { return slot < 0 ? 0 : slot >= kSlotCount ? kSlotCount - 1 : slot; }
};
