/*
 * Tests for the grid group, built through the shared group test environment. Each test makes a
 * grid of rows, each a sprite label followed by three buttons, and initialises it. It then drives
 * column moves, row additions and removals, row moves or presses. The checks cover the selection
 * fields, slot and row visibility, rollovers and the log of script calls read by `Calls()`. A bare
 * `Calls()` discards the log so far, so later checks see only the calls that follow it.
 */
#include "game/ui/items/ui_selectable_grid_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_group_test_env.h"

#include <gtest/gtest.h>

namespace {

class GridGroupTest : public UiGroupTest {
protected:
    // A grid of `rows` rows (a label and three cells each) on as many slots at y = 0.9, 0.8, ...
    void MakeGrid(int rows)
    {
        // Layout 3 is `kLayoutGrid`.
        grid = std::make_unique<UiSelectableGridGroup>(StringHash("grid"), 3, kGroupTestState);
        for (int r = 0; r < rows; ++r) {
            // Each row is a plain selectable group, the row kind that `PressSelectedCell` presses
            // into.
            auto row = std::make_shared<UiSelectableGroup>(StringHash("row" + std::to_string(r)), kUiSelectableGroupId);
            // The label takes element 0 of the row, so column c is the button at `cells[r][c -
            // 1]`.
            row->AddElement(MakeSprite("label" + std::to_string(r)), true);
            cells.push_back(FillWithButtons(*row, 3, "cell" + std::to_string(r) + "_"));
            grid->AddElement(row, true);
            // Row r gets its own slot at y = 0.9 - 0.1 * r, so row 9 sits at y = 0.
            grid->AddSlot({0.5f, 0.9f - 0.1f * float(r), 0}, true);
        }
        AddMovedFunction(*grid);
    }
    // The first cell's visibility stands for the whole row's.
    bool RowVisible(int row) const { return cells[size_t(row)][0]->visible; }

    std::unique_ptr<UiSelectableGridGroup> grid;
    std::vector<std::vector<std::shared_ptr<UiSpriteButton>>> cells;
};

}  // namespace

TEST_F(GridGroupTest, InitialiseShowsOnlyTheFirstRowWithItsFirstCellMarked)
{
    MakeGrid(10);
    // A stale selection that `Initialise` has to reset to 0.
    grid->selectedIndex = 4;
    ASSERT_TRUE(grid->Initialise());
    EXPECT_EQ(grid->selectedIndex, 0);
    EXPECT_EQ(grid->column, 1);
    EXPECT_EQ(grid->rowCount, 1);
    // Each of the ten rows counts four elements: the label and three cells.
    EXPECT_EQ(grid->rowLengths, std::vector<int32_t>(10, 4));
    EXPECT_TRUE(RowVisible(0));
    for (int r = 1; r < 10; ++r)
        EXPECT_FALSE(RowVisible(r)) << "row " << r;
    EXPECT_TRUE(cells[0][0]->rolloverShown) << "column 1 is the first cell after the label";
    EXPECT_FALSE(cells[0][1]->rolloverShown);
    EXPECT_EQ(Calls(), "moved:0;") << "the closing row move of 0 runs the functions";
}

TEST_F(GridGroupTest, ColumnsCycleOverTheCellsAndNeverRestOnTheLabel)
{
    MakeGrid(2);
    ASSERT_TRUE(grid->Initialise());
    struct Case {
        int32_t from;
        int32_t delta;
        int32_t column;
    } cases[] = {{3, 1, 1}, {1, -1, 3}, {1, 1, 2}, {2, 1, 3}, {1, 4, 2}};
    for (const Case& c : cases) {
        grid->column = c.from;
        grid->MoveColumn(c.delta);
        EXPECT_EQ(grid->column, c.column) << c.from << " + " << c.delta;
        EXPECT_TRUE(cells[0][size_t(c.column - 1)]->rolloverShown);
    }
}

TEST_F(GridGroupTest, AddingRowsKeepsTheNewLastRowSelectedInTheFiveRowWindow)
{
    MakeGrid(10);
    ASSERT_TRUE(grid->Initialise());
    // Nine additions make all ten rows active, and after each one the five-row window must still
    // contain the new selection.
    for (int call = 1; call <= 9; ++call) {
        ASSERT_TRUE(grid->AddRemoveRow(1)) << "call " << call;
        EXPECT_EQ(grid->rowCount, call + 1);
        EXPECT_EQ(grid->selectedIndex, call) << "the new last row is selected";
        EXPECT_LE(grid->firstRow, grid->selectedIndex);
        EXPECT_GT(grid->firstRow + UiSelectableGridGroup::kRowsShown, grid->selectedIndex);
    }
    EXPECT_FALSE(grid->AddRemoveRow(1)) << "the tenth call: ten rows are active";
    // With row 9 selected, the window starts at 9 - 5 + 1 = 5 and shows rows 5 to 9.
    EXPECT_EQ(grid->firstRow, 5);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_TRUE(grid->slotVisible[size_t(slot)]) << "slot " << slot;
    // Only the first five slots are used while the window shows five rows.
    EXPECT_FALSE(grid->slotVisible[5]);
    EXPECT_TRUE(RowVisible(9));
    // Only a delta of 1 or -1 changes the row count.
    EXPECT_FALSE(grid->AddRemoveRow(2));
}

TEST_F(GridGroupTest, RemovingRowsStopsAtOneAndMovesTheSelectionOffTheRemovedRow)
{
    MakeGrid(5);
    ASSERT_TRUE(grid->Initialise());
    EXPECT_FALSE(grid->AddRemoveRow(-1)) << "one active row";
    ASSERT_TRUE(grid->AddRemoveRow(1));
    ASSERT_TRUE(grid->AddRemoveRow(1));
    EXPECT_EQ(grid->selectedIndex, 2);
    // Clears the log from the two additions.
    Calls();
    EXPECT_TRUE(grid->AddRemoveRow(-1));
    EXPECT_EQ(grid->rowCount, 2);
    EXPECT_EQ(grid->selectedIndex, 1);
    EXPECT_FALSE(grid->slotVisible[2]);
    // Removing the selected last row moves the selection to row 1 and runs the functions with that
    // index.
    EXPECT_EQ(Calls(), "moved:1;");
}

TEST_F(GridGroupTest, RowMovesStayInTheActiveRowsAndOnePastAFullGridDoesNotEvenLayOut)
{
    MakeGrid(10);
    ASSERT_TRUE(grid->Initialise());
    Calls();
    grid->MoveSelection(1);
    EXPECT_EQ(grid->selectedIndex, 0) << "one active row";
    EXPECT_EQ(Calls(), "");
    for (int i = 0; i < 9; ++i)
        grid->AddRemoveRow(1);
    Calls();
    // Cleared so that any layout of row 9 would show up as a rollover.
    cells[9][0]->rolloverShown = false;
    grid->MoveSelection(1);
    EXPECT_EQ(grid->selectedIndex, 9);
    EXPECT_FALSE(cells[9][0]->rolloverShown) << "row 10 does not exist: no layout at all";
    grid->MoveSelection(-1);
    EXPECT_EQ(grid->selectedIndex, 8);
    EXPECT_EQ(Calls(), "moved:8;");
}

TEST_F(GridGroupTest, PressingTheCellChecksTheRowAndTheCellKinds)
{
    MakeGrid(2);
    ASSERT_TRUE(grid->Initialise());
    Calls();
    // Only the column-2 cell gets a function, so the log shows which cell was pressed.
    cells[0][1]->functions.push_back(UiButtonFunction{"pressed", {}, {}});
    grid->column = 2;
    EXPECT_EQ(grid->PressSelectedCell(), UiSpriteButton::kPressRan);
    EXPECT_EQ(Calls(), "pressed;");
    grid->column = 0;
    EXPECT_EQ(grid->PressSelectedCell(), 0) << "the label is a sprite";
    // Appended straight to `elements`, so the `selectable` list is not extended; with index 2 this
    // stray button is the selected element.
    grid->elements.push_back(MakeButton("stray", "pressed"));
    grid->selectedIndex = 2;
    EXPECT_EQ(grid->PressSelectedCell(), 0) << "the selected element is no row";
    EXPECT_EQ(Calls(), "");
}
