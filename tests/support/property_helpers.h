#pragma once
// Helpers of the property kind tests (header-only: test_support itself links no engine library).

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/property.h"
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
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

// The elements' texts as UTF-8, joined by the separator.
inline std::string ElementTexts(const cProperty& property, const cObject& owner, const char* separator = " | ")
{
    std::string text;
    for (int32_t i = 0; i < property.GetCount(&owner); ++i) {
        text += (i > 0 ? separator : "") + Narrow(property.ToString(&owner, i));
    }
    return text;
}

// One row of an element table: an operation at an index, then the elements' texts it leaves.
enum class ArrayOp { Insert, Replace, Remove, Clear };
struct ArrayStep {
    ArrayOp op;
    int32_t index;
    const char16_t* text;  // Insert and Replace; null otherwise
    const char* elements;  // joined by the separator given to ExpectArraySteps
    const char* why;
};

// Applies each step through the property's element operations and compares the elements' texts.
inline void ExpectArraySteps(const cProperty& property, cObject& owner, std::span<const ArrayStep> steps,
                             const char* separator = " | ")
{
    for (const ArrayStep& s : steps) {
        const cStringW text(s.text != nullptr ? s.text : u"");
        switch (s.op) {
        case ArrayOp::Insert:
            property.InsertFromString(&owner, s.index, text);
            break;
        case ArrayOp::Replace:
            property.FromString(&owner, s.index, text);
            break;
        case ArrayOp::Remove:
            property.RemoveAt(&owner, s.index);
            break;
        case ArrayOp::Clear:
            property.Clear(&owner);
            break;
        }
        EXPECT_EQ(ElementTexts(property, owner, separator), s.elements) << property.Name().Text() << ": " << s.why;
    }
}

// The array accessor protocol over an engine array, as a test owner's accessor serves it;
// `memoryUsage` is what the memory operation answers.
template <typename Element, typename Array>
int32_t ServeArrayOperation(Array& backing, int32_t op, int32_t index, Element* value, int32_t memoryUsage = 0)
{
    switch (op) {
    case kArrayOpCount:
        return backing.Count();
    case kArrayOpCapacity:
        return backing.Capacity();
    case kArrayOpReserve:
        backing.Reserve(index);
        return backing.Capacity();
    case kArrayOpInsert:
        index = index < 0 ? backing.Count() : index;
        backing.Insert(index, *value);
        return index;
    case kArrayOpReplace:
        backing[index] = *value;
        return 0;
    case kArrayOpRemove:
        backing.RemoveAt(index);
        return 0;
    case kArrayOpRead:
        *value = backing[index];
        return 0;
    case kArrayOpMemory:
        return memoryUsage;
    default:
        return 0;
    }
}
