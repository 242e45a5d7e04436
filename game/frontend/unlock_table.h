#pragma once
// The 79 unlockable items by index, their names (what the menu scripts pass and get back) and the
// reflected enumerations that the campaign data's properties use.
//
//     0 "TimeTrial", 1 "Elimination", 2 to 24 cars, classes and class finals, 25 to 31 skins,
//     32 to 41 tracks 1 to 10 (level 0 is always available), 42 + L reversed, 53 + L short and
//     64 + L shortcut layouts of level L, 75 to 77 the tutorial-seen marks, 78 career finished.

#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>
#include <string_view>

namespace unlock {

constexpr int32_t kCount = 79;
constexpr int32_t kElimination = 1;
constexpr int32_t kFirstTrack = 31;         // + level, level 1 to 10
constexpr int32_t kFirstReverse = 42;       // + level
constexpr int32_t kFirstShort = 53;
constexpr int32_t kFirstShortcuts = 64;
constexpr int32_t kFirstUnlisted = 75;      // the tutorial marks and the career mark are never race unlocks
constexpr int32_t kSkin1 = 25;
constexpr int32_t kSkin2 = 26;
constexpr int32_t kSkin3 = 27;
constexpr int32_t kSkin4 = 28;
constexpr int32_t kSkin5 = 29;
constexpr int32_t kSkin6 = 30;
constexpr int32_t kSkin7 = 31;
constexpr int32_t kCareerFinished = 78;

// The item's name; "" outside 0 to 78.
std::string_view Name(int32_t index);
// The index of a name (matched exactly); -1 for a name not in the table.
int32_t IndexOf(std::string_view name);

}  // namespace unlock

// -1 "Invalid", then the items 2 to 31 (cars, classes, class finals, skins) by their names.
class cEnumZNTEditableUnlocks : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumZNTEditableUnlocks, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// 0 "Win", 1 "Podium", 2 "Finish".
class cEnumZNTCampaignUnlockTypes : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumZNTCampaignUnlockTypes, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// 0 "Standard", 1 "Elimination", 2 "Time Trial".
class cEnumRaceModes : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumRaceModes, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// Registered, no values.
class cEnumZNTUnlocks : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumZNTUnlocks, cAttributeEnumItem);
};
