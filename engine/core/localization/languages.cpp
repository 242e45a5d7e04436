/*
 * Supplies the six language names that give each language index its display name for the settings
 * enumeration.
 */
#include "engine/core/localization/languages.h"

#include "engine/core/resources/package_descriptor.h"

BRISOLT_REGISTER_CLASS(ecLanguages);

void ecLanguages::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Platform default!", u"English", u"French",
                                                 u"German",            u"Italian", u"Spain"};
    // The count passed must match the entries in kNames.
    FillEnumeration(*this, kNames, 6);
}
