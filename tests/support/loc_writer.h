#pragma once
// Writes localization files (".loc") with the engine's stream writer: the language and platform
// columns, the variables with one value per platform and the texts with one string per
// platform and language, platform-major. Layout in engine/core/localization/localization_data.h.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct cLocTable {
    std::vector<std::u16string> languages;
    std::vector<std::u16string> platforms;
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> variables;  // key, value per platform
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> texts;      // key, platform-major texts
    std::u16string characters;                                                      // at least one
};

// The file's bytes without an envelope; empty when a row has the wrong number of strings, a
// count breaks the format's limits or the character set is empty.
std::vector<uint8_t> LocFileBytes(const cLocTable& table);
