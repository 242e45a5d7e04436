#pragma once
// UiSelectableScrollGroup: a carousel. The selected button sits on slot 0; its neighbours take
// the roles next and next2 (slots 1 and 2) and prev and prev2 (the last two slots), smaller and
// fainter, wrapping around the slot count. Every move slides each button from the look of its
// old role to that of its new one in 0.3 s through the button's timed transition. Only buttons
// take part; slot positions give x and y, each button keeps its z.

#include "game/ui/items/ui_selectable_group.h"

#include <vector>

class UiSelectableScrollGroup : public UiSelectableGroup {
public:
    static constexpr float kSlideSeconds = 0.3f;

    // The place of a button around the selection (None: not shown).
    enum class Role { None, Selected, Next, Prev, Next2, Prev2 };

    UiSelectableScrollGroup(uint32_t id, int32_t layout, uint32_t scriptStateId);

    // False with fewer elements than slots; with no slots nothing is laid out.
    bool Initialise() override;
    void MoveSelection(int32_t delta) override;
    void SetSelectedIndex(int32_t index) override;

    void AddSlot(const float3& position, bool flag, const float3& offset);
    // The role of the element at the index for the current selection.
    Role RoleOf(int32_t index) const;

    std::vector<float3> slotPositions;
    std::vector<float3> slotOffsets;
    std::vector<uint8_t> slotFlags;     // stored, not read by the layout
    bool slotIgnore = false;

private:
    struct Look {
        float3 position;
        float3 offset;
        float3 scale;
        float opacity;
    };

    Look LookOf(Role role) const;
    const float3& SlotAt(const std::vector<float3>& list, int32_t slot) const;
    // Slides the buttons to their new roles after the selection changed.
    void Animate();
    // The look a button of the new role slides from; `still` when it is only placed there,
    // `faded` when it comes from beyond the list's end and stays transparent.
    Look SourceOf(Role role, bool& still, bool& faded) const;
};
