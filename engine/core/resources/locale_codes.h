#pragma once
// Platform and language codes of file names, and the running platform and language.
//
// Platform indices: 0 "undefined", 1 "pc", 2 "xbox", 3 "ps3". Language indices: 0 none (the
// empty code), 1 "en", 2 "fr", 3 "de", 4 "it", 5 "sp". The localization server fixes the
// running indices when it is made and publishes them here, for the resources and packages below
// it; while no server exists both are 0.

#include "engine/core/text/string.h"

#include <cstdint>

inline constexpr int32_t kPlatformCount = 4;
inline constexpr int32_t kLanguageCount = 6;
inline constexpr const char* kPlatformCodes[kPlatformCount] = {"undefined", "pc", "xbox", "ps3"};
inline constexpr const char* kLanguageCodes[kLanguageCount] = {"", "en", "fr", "de", "it", "sp"};

struct cRunningLocale {
    int32_t platform = 0;
    int32_t language = 0;
};

// Set by the localization server's constructor, cleared by its destructor.
inline cRunningLocale g_runningLocale;

// The name with "_" and the codes inserted before its last "." (searched from the end, across
// folder separators; no "." inserts at the end): stem_language_platform.extension. An index of
// 0, or one outside its table, inserts nothing for that code.
cString InsertCodes(const cString& name, int32_t platform, int32_t language);
