#include "game/frontend/enum_znt_levels.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/package_descriptor.h"

#include <iterator>

BRISOLT_REGISTER_CLASS(cEnumZNTLevels);

void cEnumZNTLevels::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Bahrain", u"Longbeach", u"Belgium", u"Stonelake",
                                                 u"Monaco",  u"Japan",     u"Brazil",  u"Alps",
                                                 u"Nascar",  u"Dummy0",    u"Dummy1"};
    FillEnumeration(*this, kNames, int32_t(std::size(kNames)));
}
