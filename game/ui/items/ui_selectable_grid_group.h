#pragma once
// UiSelectableGridGroup: a table of buttons edited row by row. Each row is a plain group whose
// first element is the row's label and whose further elements are its cells; rows sit on
// vertical slots, at most 5 shown at a time (from `firstRow`) and at most 10 active. The
// selection is a row (`selectedIndex`) and a `column` within it, which cycles over the cells
// and never rests on the label; the selected cell shows its rollover.

#include "game/ui/items/ui_selectable_group.h"

#include <vector>

class UiSelectableGridGroup : public UiSelectableGroup {
public:
    static constexpr int32_t kRowsShown = 5;
    static constexpr int32_t kMaxRows = 10;

    UiSelectableGridGroup(uint32_t id, int32_t layout, uint32_t scriptStateId);

    // One active row on the first slot, row 0 and column 1 selected. False with fewer elements
    // than slots; with no slots nothing is laid out.
    bool Initialise() override;
    // Moves the selected row within the active rows; a row past them only lays out again.
    void MoveSelection(int32_t delta) override;
    void MoveColumn(int32_t delta);
    // 1 activates one more row (selecting it), -1 deactivates the last; false when it cannot.
    bool AddRemoveRow(int32_t delta);
    // Presses the selected cell; 0 when the selected row or cell is of another kind.
    int32_t PressSelectedCell();

    void AddSlot(const float3& position, bool visible);

    std::vector<float3> slotPositions;
    std::vector<uint8_t> slotVisible;
    int32_t firstRow = 0;
    int32_t column = 1;
    std::vector<int32_t> rowLengths;
    int32_t rowCount = 1;

private:
    void LayOut();
    void PlaceRow(UiSelectableGroup& row, int32_t rowIndex, size_t slot);
    bool AddRow();
    bool RemoveRow();
};
