#pragma once
// Helpers of the property kind tests (header-only: test_support itself links no engine library).

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/property.h"
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The text as UTF-8, for comparisons and failure messages.
inline std::string Narrow(const cStringW& text)
{
    cString utf8;
    text.ToUTF8(utf8);
    return std::string(utf8.Text(), static_cast<size_t>(utf8.Length()));
}

// The bytes a kind's WriteBinary writes for the owner's value.
template <typename Kind>
std::vector<uint8_t> Written(const Kind& property, const cObject& owner)
{
    cMemoryStream stream;
    EXPECT_TRUE(stream.Open(StreamWrite | StreamNoHeader));
    EXPECT_TRUE(property.WriteBinary(&owner, stream));
    stream.Close();
    const cByteArray& bytes = stream.GetBytes();
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength());
}

// A checksummer for values that hold no objects.
struct cNoObjects : cChecksummer {
    uint32_t Compute(cObject*) override { return 0; }
    uint32_t VisitingNumber(const cObject*) const override { return 0; }
};
