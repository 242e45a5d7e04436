/*
 * Runs a scrolling grid whose rows are nested selectable groups, with each row's sprite cells
 * placed on vertical slots. selectedIndex picks the row, column picks the cell, and firstRow is
 * the row shown in the first slot. rowCount counts the rows in use and changes through
 * AddRemoveRow. Initialise must run first: it checks there are enough elements, resets the state
 * and records the row lengths that MoveColumn wraps within. Every move ends in LayOut, which
 * places each row by its distance from firstRow.
 */
#include "game/ui/items/ui_selectable_grid_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_button.h"

namespace {

UiSelectableGroup* AsRow(UiElement* element)
{
    // Only an element whose typeId is exactly the plain selectable group counts as a row, so grids
    // and other kinds with their own type id do not.
    return element != nullptr && element->typeId == kUiSelectableGroupId ? static_cast<UiSelectableGroup*>(element)
                                                                          : nullptr;
}

}  // namespace

UiSelectableGridGroup::UiSelectableGridGroup(uint32_t id, int32_t layout, uint32_t scriptStateId)
    : UiSelectableGroup(id, kUiSelectableGridGroupId, layout, scriptStateId)
{
}

void UiSelectableGridGroup::AddSlot(const float3& position, bool visible)
{
    slotPositions.push_back(position);
    slotVisible.push_back(visible);
}

bool UiSelectableGridGroup::Initialise()
{
    if (elements.size() < slotPositions.size())
        return false;
    selectedIndex = 0;
    rowCount = 1;
    firstRow = 0;
    column = 1;
    rowLengths.clear();
    if (slotPositions.empty())
        return true;
    // Only the first slot starts visible, matching rowCount of 1, and AddRow reveals more.
    slotVisible.assign(slotVisible.size(), false);
    slotVisible.front() = true;
    for (size_t i = 0; i < elements.size(); ++i) {
        UiSelectableGroup* row = AsRow(elements[i].get());
        if (row == nullptr)
            continue;
        rowLengths.push_back(row->ElementCount());
        for (size_t j = 0; j < row->elements.size(); ++j) {
            if (!IsSpriteKind(*row->elements[j]))
                continue;
            auto& cell = static_cast<UiSpriteItem&>(*row->elements[j]);
            UiSpriteButton* button = AsButton(&cell);
            // Rows past the slot count are hidden and keep their y.
            const bool onSlot = i < slotPositions.size();
            cell.visible = onSlot && slotVisible[i];
            if (onSlot) {
                cell.position.y = slotPositions[i].y;
                cell.textPosition.y = slotPositions[i].y;
            }
            if (button != nullptr)
                button->rolloverShown = cell.visible && int32_t(i) == selectedIndex && int32_t(j) == column;
        }
    }
    MoveSelection(0);
    return true;
}

void UiSelectableGridGroup::LayOut()
{
    if (slotPositions.empty())
        return;
    const int32_t slots = int32_t(slotPositions.size());
    int32_t rowIndex = 0;
    for (const std::shared_ptr<UiElement>& element : elements) {
        UiSelectableGroup* row = AsRow(element.get());
        if (row == nullptr)
            continue;
        // Rows before firstRow wrap to the end: with 5 slots and firstRow 2, row 0 goes to slot 3
        // and row 1 to slot 4. An out-of-range slot passes the past-the-end value, so that row is
        // left as it is.
        const int32_t slot = rowIndex >= firstRow ? rowIndex - firstRow : rowIndex + slots - firstRow;
        PlaceRow(*row, rowIndex, slot >= 0 && slot < slots ? size_t(slot) : slotPositions.size());
        ++rowIndex;
    }
}

// `slot` past the slot list leaves the row's place and visibility as they are.
void UiSelectableGridGroup::PlaceRow(UiSelectableGroup& row, int32_t rowIndex, size_t slot)
{
    for (size_t j = 0; j < row.elements.size(); ++j) {
        if (!IsSpriteKind(*row.elements[j]))
            continue;
        auto& cell = static_cast<UiSpriteItem&>(*row.elements[j]);
        UiSpriteButton* button = AsButton(&cell);
        if (slot < slotPositions.size()) {
            const float y = slotPositions[slot].y;
            cell.visible = slotVisible[slot];
            cell.position.y = y;
            cell.textPosition.y = y;
            if (button != nullptr)
                button->rolloverPosition.y = y;
        }
        if (button != nullptr)
            button->rolloverShown = rowIndex == selectedIndex && int32_t(j) == column;
    }
}

void UiSelectableGridGroup::MoveSelection(int32_t delta)
{
    const int32_t index = selectedIndex + delta;
    // Moving past the last row only lays out again, and nothing happens when the index equals
    // kMaxRows.
    if (index >= rowCount) {
        if (index != kMaxRows)
            LayOut();
        return;
    }
    if (index < 0) {
        LayOut();
        return;
    }
    if (index >= kRowsShown) {
        selectedIndex = index;
        // Past the first kRowsShown rows, the window follows the selection by one row per single
        // step.
        if (delta == 1 && index >= firstRow + kRowsShown)
            ++firstRow;
        if (delta == -1 && firstRow != 0 && firstRow == index - kRowsShown)
            --firstRow;
    } else {
        if (index < firstRow)
            firstRow += delta;
        else if (delta == -1 && firstRow != 0 && firstRow == selectedIndex)
            --firstRow;
        selectedIndex = index;
    }
    LayOut();
    RunFunctions();
}

void UiSelectableGridGroup::MoveColumn(int32_t delta)
{
    if (rowLengths.empty())
        return;
    // A selection outside rowLengths falls back to the last row.
    const size_t row = selectedIndex < 0 || size_t(selectedIndex) >= rowLengths.size() ? rowLengths.size() - 1
                                                                                       : size_t(selectedIndex);
    const int32_t cells = rowLengths[row];
    const int32_t wanted = column + delta;
    // Column 0 is skipped in the wrap: with 4 cells, 3 + 1 gives 1 and 1 - 1 gives 3.
    if (wanted >= cells)
        column = wanted - cells + 1;
    else if (wanted < 0)
        column = wanted + cells;
    else if (wanted == 0)
        column = cells - 1;
    else
        column = wanted;
    LayOut();
}

bool UiSelectableGridGroup::AddRemoveRow(int32_t delta)
{
    if (delta == 1)
        return AddRow();
    if (delta == -1)
        return RemoveRow();
    return false;
}

bool UiSelectableGridGroup::AddRow()
{
    if (rowCount + 1 > kMaxRows)
        return false;
    const int32_t oldCount = rowCount++;
    if (rowCount <= kRowsShown && size_t(oldCount) < slotVisible.size())
        slotVisible[size_t(oldCount)] = true;
    if (rowCount > kRowsShown)
        ++firstRow;
    // When the selection is on the old last row, a single step moves it onto the new row.
    // Otherwise firstRow is recomputed and the selection jumps to the new last row.
    if (rowCount == selectedIndex + 2) {
        MoveSelection(1);
        return true;
    }
    if (rowCount > kRowsShown)
        firstRow = rowCount - kRowsShown;
    MoveSelection(rowCount - selectedIndex - 1);
    return true;
}

bool UiSelectableGridGroup::RemoveRow()
{
    // At least one row always remains.
    if (rowCount < 2 || rowCount > kMaxRows + 1)
        return false;
    if (rowCount <= kRowsShown && size_t(rowCount - 1) < slotVisible.size())
        slotVisible[size_t(rowCount - 1)] = false;
    if (firstRow != 0)
        --firstRow;
    if (rowCount == selectedIndex + 1)
        MoveSelection(-1);
    else
        LayOut();
    // rowCount drops only after the move, so MoveSelection(-1) still sees the old count.
    --rowCount;
    return true;
}

int32_t UiSelectableGridGroup::PressSelectedCell()
{
    UiSelectableGroup* row = AsRow(SelectedElement());
    if (row == nullptr)
        return 0;
    // The cell is taken at the current column of the selected row, and 0 is returned when no row
    // or no button is found.
    UiSpriteButton* cell = AsButton(row->ElementAt(column));
    return cell != nullptr ? cell->Press() : 0;
}
