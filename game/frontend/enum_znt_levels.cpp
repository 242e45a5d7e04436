/*
 * Registers the level enumeration and maps a level value to its narrow name. The wide and narrow
 * tables list the same levels in the same order.
 */
#include "game/frontend/enum_znt_levels.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/package_descriptor.h"

#include <iterator>

BRISOLT_REGISTER_CLASS(cEnumZNTLevels);

namespace {

constexpr const char16_t* kLevelNames[] = {u"Bahrain", u"Longbeach", u"Belgium", u"Stonelake", u"Monaco", u"Japan",
                                      u"Brazil",  u"Alps",      u"Nascar",  u"Dummy0",    u"Dummy1"};
constexpr const char* kNarrowLevelNames[] = {"Bahrain", "Longbeach", "Belgium", "Stonelake", "Monaco", "Japan",
                                        "Brazil",  "Alps",      "Nascar",  "Dummy0",    "Dummy1"};
// The enumeration and LevelName index these two tables alike, so their lengths must match.
static_assert(std::size(kLevelNames) == std::size(kNarrowLevelNames));

}  // namespace

void cEnumZNTLevels::Fill(cObject*)
{
    FillEnumeration(*this, kLevelNames, int32_t(std::size(kLevelNames)));
}

const char* LevelName(int32_t level)
{
    // Any value outside the table, such as -1 or 11, answers with entry 0, "Bahrain".
    return level >= 0 && level < int32_t(std::size(kNarrowLevelNames)) ? kNarrowLevelNames[level] : kNarrowLevelNames[0];
}
