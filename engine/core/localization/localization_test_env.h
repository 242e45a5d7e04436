#pragma once
// Localization tests: .loc files assembled from the format, and a localization server made
// directly (English on the PC unless a test's application says otherwise).

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/localization_resource.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/application_hooks.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Loc strings: a u32 count of UTF-16 units, then the units big-endian.
inline FixtureBytes& LocString(FixtureBytes& file, const std::u16string& text)
{
    file.U32(uint32_t(text.size()));
    for (char16_t unit : text) {
        file.U16(uint16_t(unit));
    }
    return file;
}

// A whole .loc file: languages x platforms texts, variables with one value per platform.
struct LocFile {
    std::vector<std::u16string> languages;
    std::vector<std::u16string> platforms;
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> variables;   // key, value per platform
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> texts;       // key, platform-major texts
    std::u16string characters;

    FixtureBytes Bytes() const
    {
        FixtureBytes file;
        file.U32(0x12345678).U32(0);
        file.U32(uint32_t(languages.size()));
        for (const auto& name : languages) {
            LocString(file, name);
        }
        file.U32(uint32_t(platforms.size()));
        for (const auto& name : platforms) {
            LocString(file, name);
        }
        file.U32(uint32_t(variables.size()));
        for (const auto& variable : variables) {
            LocString(file, variable.first);
        }
        for (std::size_t column = 0; column < platforms.size(); ++column) {
            for (const auto& variable : variables) {
                LocString(file, variable.second[column]);
            }
        }
        file.U32(uint32_t(texts.size()));
        for (const auto& text : texts) {
            LocString(file, text.first);
            for (const auto& unit : text.second) {
                LocString(file, unit);
            }
        }
        return LocString(file, characters);
    }
};

// A read stream over the bytes, without envelope handling of its own (as a package payload).
inline void OpenBytes(cMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.Open(StreamWrite | StreamNoHeader);
    stream.Write(bytes.size(), bytes.data());
    stream.Close();
    stream.Open(StreamRead | StreamNoHeader);
}

class LocalizationTestEnv : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void TearDown() override { g_applicationHooks = {}; }
};
