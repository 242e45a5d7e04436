/*
 * Reads a localization table from a stream in a fixed order: two ignored 32-bit words, language
 * names, platform names, variables, texts, then the character set. Each string is a 32-bit count
 * followed by that many UTF-16 units. The name counts read first fix how many strings each later
 * variable and text holds, so the sections cannot be read out of order. Any failure returns false
 * and leaves the arrays as far as they were filled.
 */
#include "engine/core/localization/localization_data.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"

#include <span>

BRISOLT_REGISTER_CLASS(cLocalizationData);

namespace {

constexpr int64_t kLocStringMinBytes = 4;

}  // namespace

bool ReadLocString(cStream& stream, cStringW& value)
{
    // Cleared first, so a failed read leaves `value` empty.
    value.Clear();
    uint32_t count = 0;
    // A count above kLocMaxStringUnits is refused before anything is read, so the stack buffer
    // below always holds the string. A count of 0 gives an empty string without reading further.
    if (!stream.ReadU32(count) || count > static_cast<uint32_t>(kLocMaxStringUnits)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    uint16_t units[kLocMaxStringUnits];
    if (stream.ReadWideChars(units, count) != count) {
        return false;
    }
    value.Assign(reinterpret_cast<const char16_t*>(units), static_cast<int32_t>(count));
    return true;
}

cLocalizationData::cLocalizationData()
    : PlatformNames(cMemoryManager::GetPool(13))
    , LanguageNames(cMemoryManager::GetPool(13))
    , Variables(cMemoryManager::GetPool(13))
    , Texts(cMemoryManager::GetPool(13))
{
}

bool cLocalizationData::Read(cStream& stream)
{
    uint32_t ignored = 0;
    // && stops at the first failure. The languages, then platforms, must be read before
    // ReadVariables and ReadTexts, which size their entries by those counts. An empty character
    // set makes the whole read fail.
    return stream.ReadU32(ignored) && stream.ReadU32(ignored) &&
           ReadNames(stream, LanguageNames, kLocMaxLanguageColumns) &&
           ReadNames(stream, PlatformNames, kLocMaxPlatformColumns) && ReadVariables(stream) && ReadTexts(stream) &&
           ReadLocString(stream, CharacterSet) && !CharacterSet.IsEmpty();
}

bool cLocalizationData::ReadNames(cStream& stream, cArray<cStringW>& names, uint32_t limit)
{
    uint32_t count = 0;
    // `limit` bounds the count before space is reserved. A failed Reserve or PushBack fails the
    // read.
    if (!stream.ReadU32(count) || count > limit || !names.Reserve(static_cast<int32_t>(count))) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        cStringW name;
        if (!ReadLocString(stream, name) || !names.PushBack(name)) {
            return false;
        }
    }
    return true;
}

// Keys first, then the values column by column.
bool cLocalizationData::ReadVariables(cStream& stream)
{
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    Variables.Reserve(stream.ReservableCount(count, kLocStringMinBytes));
    for (uint32_t i = 0; i < count; ++i) {
        cLocalizationVariable* variable = Variables.EmplaceBack();
        if (variable == nullptr || !ReadLocString(stream, variable->key)) {
            return false;
        }
    }
    // Values come platform by platform across all variables. With keys a, b and 2 platforms the
    // order is a, b, then a[1], b[1], a[2], b[2]. Slot 0 of `values` is not read here.
    for (int32_t column = 0; column < PlatformNames.Count(); ++column) {
        for (cLocalizationVariable& variable : Variables) {
            if (!ReadLocString(stream, variable.values[column + 1])) {
                return false;
            }
        }
    }
    return true;
}

bool cLocalizationData::ReadTexts(cStream& stream)
{
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    // Each string takes at least its 4-byte count. A text is its key plus one string per platform
    // and language: with 2 platforms and 3 languages that is 4 * (1 + 6) = 28 bytes, given to
    // ReservableCount with the declared count.
    const int64_t entryBytes = kLocStringMinBytes * (1 + PlatformNames.Count() * LanguageNames.Count());
    Texts.Reserve(stream.ReservableCount(count, entryBytes));
    for (uint32_t i = 0; i < count; ++i) {
        // A failed emplace or key read ends the whole read with false.
        cLocalizationText* text = Texts.EmplaceBack();
        if (text == nullptr || !ReadLocString(stream, text->key)) {
            return false;
        }
        text->groupCount = PlatformNames.Count();
        for (cLocalizationGroup& group : std::span(text->groups, static_cast<std::size_t>(text->groupCount))) {
            group.count = LanguageNames.Count();
            for (cStringW& entry : std::span(group.texts, static_cast<std::size_t>(group.count))) {
                if (!ReadLocString(stream, entry)) {
                    return false;
                }
            }
        }
    }
    return true;
}
