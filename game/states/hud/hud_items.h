#pragma once
// How the race HUD writes its items: texts (a text key or a literal, through the item's text
// setter, so the localization server resolves it), visibility, the ids of numbered row items and
// number displays that move a group's selection by the change of the value. An id that names no
// item is ignored. Main thread only.

#include "engine/core/math/vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class UserInterfaceSystem;

inline constexpr int32_t kHudRowCount = 8;

// The string ids of `base` followed by 1 to 8 ("resultPlayer1" ... "resultPlayer8").
using HudRowIds = std::array<uint32_t, kHudRowCount>;
HudRowIds MakeHudRowIds(std::string_view base);
// The id of row `index` (from 0); an index past the last row reads the last row's id.
uint32_t HudRowId(const HudRowIds& ids, std::size_t index);
// The string id of `base` followed by the decimal digits of n ("standardPlayerHighlight3").
uint32_t NumberedItemId(std::string_view base, uint32_t n);

// Every sprite or font item of the id gets the text.
void SetHudText(UserInterfaceSystem& ui, uint32_t itemId, const std::string& text);
void SetHudWideText(UserInterfaceSystem& ui, uint32_t itemId, const std::u16string& text);
void ShowHudItem(UserInterfaceSystem& ui, uint32_t itemId, bool visible);
// Every sprite item of the id that runs no behaviour yet starts pulsing.
void PulseHudItem(UserInterfaceSystem& ui, uint32_t itemId, const float3& amplitude, float period);
// Every sprite item of the id stops its behaviours and drops them.
void StopHudItemBehaviours(UserInterfaceSystem& ui, uint32_t itemId);

// Whether an item pair is shown, written only when it changes: Changed is true the first time
// and whenever the value differs from the last one.
class HudVisibility {
public:
    bool Changed(bool value)
    {
        const bool changed = !m_set || value != m_value;
        m_set = true;
        m_value = value;
        return changed;
    }

private:
    bool m_set = false;
    bool m_value = false;
};

// A number shown as the selected index of a group of "HUD_PAGE" (or another page): the group is
// placed in slot 0 of the page and its selection moved by the change since the last value shown
// (the first value, 0 included, moves it from index 0 and shows it).
class HudNumberGroup {
public:
    HudNumberGroup(uint32_t pageId, uint32_t groupId) : m_pageId(pageId), m_groupId(groupId) {}

    void Show(UserInterfaceSystem& ui, int32_t value);
    void Reset() { m_shown = false; m_last = 0; }
    int32_t Last() const { return m_last; }

private:
    uint32_t m_pageId;
    uint32_t m_groupId;
    bool m_shown = false;
    int32_t m_last = 0;
};
