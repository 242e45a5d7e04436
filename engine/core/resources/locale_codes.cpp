/*
 * Builds localized file names by inserting platform and language codes before the extension.
 */
#include "engine/core/resources/locale_codes.h"

#include <cstring>

namespace {

// Inserts "_" then the code at the insertion point, so that the code ends up after the "_".
void InsertCode(cString& name, int32_t at, const char* code)
{
    name.Insert(at, code, static_cast<int32_t>(std::strlen(code)));
    name.Insert(at, "_", 1);
}

}  // namespace

cString InsertCodes(const cString& name, int32_t platform, int32_t language)
{
    cString result = name;
    // Index 0 and indices outside the tables add nothing; with neither code the name comes back
    // unchanged.
    const bool hasPlatform = platform > 0 && platform < kPlatformCount;
    const bool hasLanguage = language > 0 && language < kLanguageCount;
    if (!hasPlatform && !hasLanguage) {
        return result;
    }
    const int32_t dot = name.FindLastChar('.');
    const int32_t at = dot >= 0 ? dot : name.Length();
    if (hasPlatform) {
        InsertCode(result, at, kPlatformCodes[platform]);
    }
    if (hasLanguage) {
        // Both codes go in at the same offset of the original name, so the language lands before
        // the platform. "menu.txt" with platform 1 and language 2 becomes "menu_pc.txt", then
        // "menu_fr_pc.txt".
        InsertCode(result, at, kLanguageCodes[language]);
    }
    return result;
}
