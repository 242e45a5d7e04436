#pragma once
// The user's language and country.
//
// Defaults: language id 0x409 (English, United States), country "USA". The environment
// variables ZARNITH_HOST_LANGID (a number, e.g. 0x40C) and ZARNITH_HOST_COUNTRY (an
// abbreviated country name, e.g. FRA) replace them when first read; the setters below
// replace both.

#include <string>

#include "host/win32/win32_types.h"

inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
inline constexpr LCTYPE LOCALE_SABBREVCTRYNAME = 7;

LANGID GetUserDefaultLangID();

// Copies the field, zero-terminated, and returns the characters written including the
// terminator; with size 0 returns the size needed. Fields other than the abbreviated
// country name, or a buffer too small, give 0.
int GetLocaleInfoA(LCID locale, LCTYPE field, char* data, int size);

namespace win32_host {

void SetUserLanguageId(LANGID id);
void SetUserCountry(const std::string& abbreviatedName);

}
