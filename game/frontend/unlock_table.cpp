/*
 * Gives each unlock index from 0 to 78 its name through one constexpr table, which Name and
 * IndexOf read in both directions. It also fills three of the four reflected enumerations that the
 * campaign data's properties use. The editable-unlock list takes its values and names from that
 * same table, so the table's order fixes both the numbers the scripts pass and the editor's list.
 */
#include "game/frontend/unlock_table.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/text/string.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

// Each of the four enumeration classes is registered with the class registry; cEnumZNTUnlocks is
// registered even though it overrides no Fill.
BRISOLT_REGISTER_CLASS(cEnumZNTEditableUnlocks);
BRISOLT_REGISTER_CLASS(cEnumZNTCampaignUnlockTypes);
BRISOLT_REGISTER_CLASS(cEnumRaceModes);
BRISOLT_REGISTER_CLASS(cEnumZNTUnlocks);

namespace {

// A name's position is its unlock index, so inserting or moving an entry renumbers every later
// item and changes what the scripts' numbers mean.
constexpr std::array<std::string_view, unlock::kCount> kUnlockNames = {
    "TimeTrial", "Elimination",
    "Class1Car2", "Class1Car3", "Class1Car4", "Class1Car5", "Class1Final",
    "Class2", "Class2Car2", "Class2Car3", "Class2Car4", "Class2Car5", "Class2Final",
    "Class3", "Class3Car2", "Class3Car3", "Class3Car4", "Class3Car5", "Class3Final",
    "Class4", "Class4Car2", "Class4Car3", "Class4Car4", "Class4Car5", "Class4Final",
    "Skin1", "Skin2", "Skin3", "Skin4", "Skin5", "Skin6", "Skin7",
    "Longbeach", "Belgium", "Stonelake", "Monaco", "Japan", "Brazil", "Alps", "Nascar", "Dummy0", "Dummy1",
    "BahrainReverse", "LongbeachReverse", "BelgiumReverse", "StonelakeReverse", "MonacoReverse", "JapanReverse",
    "BrazilReverse", "AlpsReverse", "NascarReverse", "Dummy0Reverse", "Dummy1Reverse",
    "BahrainShort", "LongbeachShort", "BelgiumShort", "StonelakeShort", "MonacoShort", "JapanShort",
    "BrazilShort", "AlpsShort", "NascarShort", "Dummy0Short", "Dummy1Short",
    "BahrainShortcuts", "LongbeachShortcuts", "BelgiumShortcuts", "StonelakeShortcuts", "MonacoShortcuts",
    "JapanShortcuts", "BrazilShortcuts", "AlpsShortcuts", "NascarShortcuts", "Dummy0Shortcuts", "Dummy1Shortcuts",
    "TutorialGeneralSeen", "TutorialTimeTrialSeen", "TutorialEliminationSeen", "CarreerFinished"};

// Items 0 and 1 (the modes) and everything from 32 on (tracks, layouts, tutorial and career marks)
// stay out of the editable list.
constexpr int32_t kFirstEditable = 2;
constexpr int32_t kLastEditable = unlock::kSkin7;

}  // namespace

std::string_view unlock::Name(int32_t index)
{
    // Negative and too-large indices give an empty view instead of reading outside the table.
    return index >= 0 && index < kCount ? kUnlockNames[std::size_t(index)] : std::string_view();
}

int32_t unlock::IndexOf(std::string_view name)
{
    // A linear scan of the 79 names with exact, case-sensitive equality; the first match wins.
    const auto found = std::find(kUnlockNames.begin(), kUnlockNames.end(), name);
    return found != kUnlockNames.end() ? int32_t(found - kUnlockNames.begin()) : -1;
}

void cEnumZNTEditableUnlocks::Fill(cObject*)
{
    // -1 comes first so a property can hold no unlock; every other entry keeps its unlock index as
    // its value, so value 25 is "Skin1".
    AddValue(-1);
    AddName(cStringW(u"Invalid"));
    for (int32_t index = kFirstEditable; index <= kLastEditable; ++index) {
        AddValue(index);
        cStringW name;
        // The std::string copy gives the view a terminating null before cString converts it from
        // UTF-8 to wide.
        cString(std::string(unlock::Name(index)).c_str()).UTF8ToWide(name);
        AddName(name);
    }
}

void cEnumZNTCampaignUnlockTypes::Fill(cObject*)
{
    // The count comes from the array itself, so adding a name needs no other change here.
    static constexpr const char16_t* kTypes[] = {u"Win", u"Podium", u"Finish"};
    FillEnumeration(*this, kTypes, int32_t(std::size(kTypes)));
}

void cEnumRaceModes::Fill(cObject*)
{
    static constexpr const char16_t* kModes[] = {u"Standard", u"Elimination", u"Time Trial"};
    FillEnumeration(*this, kModes, int32_t(std::size(kModes)));
}
