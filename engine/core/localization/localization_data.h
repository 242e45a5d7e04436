#pragma once
// cLocalizationData: the tables of one localization file (".loc"), as read from it.
//
// File (after the optional stream envelope; every number a big-endian u32; a loc string is a
// u32 count n <= 8192 of UTF-16 units, then n big-endian u16 units, no terminator):
//   two ignored words;
//   A, then A language names (column k is language index k + 1), A <= 6;
//   B, then B platform names (column g is platform index g + 1), B <= 3;
//   C, then C variable keys, then B x C values: the C values of column 0, of column 1, ...;
//   D, then D texts, each: its key, then for each platform column the A language texts;
//   the character set: every unit the fonts can show, at least one.
// Nothing follows. The read refuses every count beyond these limits and any short read.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cStream;

inline constexpr int32_t kLocMaxLanguageColumns = 6;
inline constexpr int32_t kLocMaxPlatformColumns = 3;
inline constexpr int32_t kLocMaxStringUnits = 8192;

// A variable: key, then its value for platform indices 0 to 3 (index 0 always empty).
struct cLocalizationVariable {
    cStringW key;
    cStringW values[kLocMaxPlatformColumns + 1];
};

// The texts of one platform column: text k is the text in language column k.
struct cLocalizationGroup {
    int32_t count = 0;
    cStringW texts[kLocMaxLanguageColumns];
};

// A text: key, then group g holds the texts of platform index g + 1.
struct cLocalizationText {
    cStringW key;
    int32_t groupCount = 0;
    cLocalizationGroup groups[kLocMaxPlatformColumns];
};

class cLocalizationData : public cObject {
    BRISOLT_CLASS(cLocalizationData, cObject);

public:
    // Storage of every table from pool 13.
    cLocalizationData();

    // Reads a whole file's content; false when it is short or breaks a limit (the tables are
    // then partly filled and the data must be dropped).
    bool Read(cStream& stream);

    cArray<cStringW> PlatformNames;
    cArray<cStringW> LanguageNames;
    cArray<cLocalizationVariable> Variables;
    cArray<cLocalizationText> Texts;
    cStringW CharacterSet;

private:
    bool ReadNames(cStream& stream, cArray<cStringW>& names, uint32_t limit);
    bool ReadVariables(cStream& stream);
    bool ReadTexts(cStream& stream);
};

// One loc string into `value` (emptied first); false on a short read or more than 8192 units.
bool ReadLocString(cStream& stream, cStringW& value);
