/*
 * Serializes a cLocTable through the engine's stream writer, but only after Fits has checked its
 * shape, so a table that breaks a limit writes nothing. Every string is a 32-bit unit count
 * followed by 16-bit units. Every list is a 32-bit count followed by its items.
 */
#include "tests/support/loc_writer.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/localization_data.h"

namespace {

bool WriteLocString(cStream& stream, const std::u16string& text)
{
    // The length is checked before anything is written, so an over-long string leaves the stream
    // untouched.
    if (text.size() > std::size_t(kLocMaxStringUnits) || !stream.WriteU32(uint32_t(text.size())))
        return false;
    for (char16_t unit : text) {
        if (!stream.WriteU16(uint16_t(unit)))
            return false;
    }
    return true;
}

bool WriteNames(cStream& stream, const std::vector<std::u16string>& names)
{
    if (!stream.WriteU32(uint32_t(names.size())))
        return false;
    for (const std::u16string& name : names) {
        if (!WriteLocString(stream, name))
            return false;
    }
    return true;
}

bool Fits(const cLocTable& table)
{
    // Each text needs one string per platform-language pair: 2 platforms and 3 languages make 6.
    const std::size_t columns = table.platforms.size() * table.languages.size();
    for (const auto& variable : table.variables) {
        if (variable.second.size() != table.platforms.size())
            return false;
    }
    for (const auto& text : table.texts) {
        if (text.second.size() != columns)
            return false;
    }
    return table.languages.size() <= std::size_t(kLocMaxLanguageColumns) &&
           table.platforms.size() <= std::size_t(kLocMaxPlatformColumns) && !table.characters.empty();
}

bool WriteTable(cStream& stream, const cLocTable& table)
{
    // The two leading words are read and ignored.
    if (!stream.WriteU32(0) || !stream.WriteU32(0) || !WriteNames(stream, table.languages) ||
        !WriteNames(stream, table.platforms) || !stream.WriteU32(uint32_t(table.variables.size())))
        return false;
    for (const auto& variable : table.variables) {
        if (!WriteLocString(stream, variable.first))
            return false;
    }
    // Values go out per platform, after all the keys: variables A and B on platforms P and Q are
    // written A-P, B-P, A-Q, B-Q.
    for (std::size_t column = 0; column < table.platforms.size(); ++column) {
        for (const auto& variable : table.variables) {
            if (!WriteLocString(stream, variable.second[column]))
                return false;
        }
    }
    if (!stream.WriteU32(uint32_t(table.texts.size())))
        return false;
    for (const auto& text : table.texts) {
        if (!WriteLocString(stream, text.first))
            return false;
        // Each text's key is followed directly by its strings in stored order, with no count of
        // their own. Their number is platforms times languages.
        for (const std::u16string& entry : text.second) {
            if (!WriteLocString(stream, entry))
                return false;
        }
    }
    return WriteLocString(stream, table.characters);
}

}  // namespace

std::vector<uint8_t> LocFileBytes(const cLocTable& table)
{
    cMemoryStream stream;
    if (!Fits(table) || !stream.Open(StreamWrite | StreamNoHeader) || !WriteTable(stream, table))
        return {};
    stream.Close();
    const auto* data = static_cast<const uint8_t*>(stream.GetBytes().GetData());
    return std::vector<uint8_t>(data, data + stream.GetBytes().GetLength());
}
