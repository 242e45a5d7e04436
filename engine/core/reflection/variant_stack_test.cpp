/*
 * Tests cVariantStack: the offsets chosen and the real memory alignment of each value, refusal of
 * pushes past the value count or the value area, string buffers shared with their source,
 * weak-pointer values that follow and unlink from their target, slots constructed empty, and
 * FromInt replacing earlier contents.
 */
#include "engine/core/reflection/variant_stack.h"

#include "engine/core/math/mat4x3.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Pushes each type in turn and returns the offsets chosen. It also checks that each value's actual
// address is a multiple of its row's alignment.
std::vector<uint32_t> OffsetsOf(std::initializer_list<eValueType> types)
{
    cVariantStack stack;
    std::vector<uint32_t> offsets;
    for (eValueType type : types) {
        EXPECT_NE(stack.PushSlot(ValueType(type)), nullptr);
        const int32_t i = stack.Count() - 1;
        offsets.push_back(stack.OffsetAt(i));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(stack.ValueAt(i)) % ValueType(type).alignment, 0u)
            << ValueType(type).name << " is aligned in memory";
    }
    return offsets;
}

TEST(VariantStack, OffsetsFollowThePreviousValueAtTheRowsAlignment)
{
    using T = eValueType;
    // In the first case the bool sits at 0, the int at 0 + 1 + 3 = 4, the float3 at 4 + 4 + 3 = 11
    // rounded down to 8, and the mat4x3 at 35 rounded down to 32.
    struct Case {
        std::initializer_list<eValueType> types;
        std::vector<uint32_t> offsets;
        const char* why;
    } cases[] = {
        {{T::Bool, T::Int, T::Float3, T::Mat4x3}, {0, 4, 8, 32}, "mat4x3 is 16-aligned"},
        {{T::Bool, T::String, T::WPtr, T::ObjectPtr}, {0, 8, 32, 56}, "64-bit strings and pointers"},
        {{T::Int, T::Void, T::Int}, {0, 4, 4}, "void takes no room and does not move the next value"},
        {{T::Float2, T::Bool, T::ColorF, T::Float4}, {0, 8, 12, 28}, "4-aligned vectors and colours"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OffsetsOf(c.types), c.offsets) << c.why;
    }
}

TEST(VariantStack, PushBeyondTheLimitsIsRefusedAndChangesNothing)
{
    cVariantStack stack;
    // Nine ints use only 36 bytes, so the tenth push fails on the value count alone.
    for (int32_t i = 0; i < cVariantStack::kMaxValues; ++i) {
        ASSERT_NE(stack.Push(ValueType(eValueType::Int), &i), nullptr) << "value " << i;
    }
    const int32_t extra = 99;
    EXPECT_EQ(stack.Push(ValueType(eValueType::Int), &extra), nullptr) << "a tenth value";
    EXPECT_EQ(stack.PushObject(nullptr), nullptr);
    EXPECT_EQ(stack.Count(), cVariantStack::kMaxValues);

    stack.Clear();
    const mat4x3 matrix = kMat4x3Identity;
    // Five matrices sit at 0, 48, 96, 144 and 192. A sixth would start at 240 and end at 288, past
    // the 256 bytes.
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(stack.Push(ValueType(eValueType::Mat4x3), &matrix), nullptr) << "matrix " << i;
    }
    EXPECT_EQ(stack.Push(ValueType(eValueType::Mat4x3), &matrix), nullptr) << "would end at byte 288";
    // 240 is already 8-aligned, so the string would start there and end at 264.
    EXPECT_EQ(stack.PushSlot(ValueType(eValueType::String)), nullptr) << "would end at byte 264";
    EXPECT_EQ(stack.Count(), 5);
    // An int at 240 ends at 244, inside the area, so a refused large push still leaves room for
    // small values.
    ASSERT_NE(stack.Push(ValueType(eValueType::Int), &extra), nullptr) << "a value that fits still goes";
    EXPECT_EQ(stack.OffsetAt(5), 240u);
}

TEST(VariantStack, NineStringsFitAsTheyDidIn128Bytes)
{
    // Nine 24-byte strings at 8-alignment take 216 of the 256 bytes, with no gaps.
    cVariantStack stack;
    const cString text("nine");
    for (int32_t i = 0; i < cVariantStack::kMaxValues; ++i) {
        ASSERT_NE(stack.Push(ValueType(eValueType::String), &text), nullptr) << "string " << i;
    }
}

TEST(VariantStack, StringValueSharesTheSourceBufferUntilCleared)
{
    const cString text("shared text");
    // The reference count shows that the pushed copy shares the source's buffer and that Clear
    // gives it back.
    ASSERT_EQ(text.RefCount(), 1);
    cVariantStack stack;
    const auto* value = static_cast<const cString*>(stack.Push(ValueType(eValueType::String), &text));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Text(), text.Text());
    EXPECT_EQ(text.RefCount(), 2);
    stack.Clear();
    EXPECT_EQ(text.RefCount(), 1);
    EXPECT_EQ(stack.Count(), 0);
}

TEST(VariantStack, WeakPointerValueFollowsItsTarget)
{
    cVariantStack stack;
    {
        cObject target;
        // The value is linked into the target's weak-pointer list: the list head is the value's
        // own address.
        stack.FromObject(&target);
        ASSERT_EQ(stack.Count(), 1);
        EXPECT_EQ(&stack.TypeAt(0), &ValueType(eValueType::WPtr));
        EXPECT_EQ(static_cast<const cWPtr*>(stack.ValueAt(0))->Get(), &target);
        EXPECT_EQ(target.WeakPtrHead(), stack.ValueAt(0));
    }
    EXPECT_EQ(static_cast<const cWPtr*>(stack.ValueAt(0))->Get(), nullptr) << "target destroyed";

    cObject target;
    stack.PushObject(&target);
    // Clear destructs the weak pointer, which takes it off the target's list while the target
    // still lives.
    stack.Clear();
    EXPECT_EQ(target.WeakPtrHead(), nullptr) << "clearing unlinks from the target's list";
}

TEST(VariantStack, SlotsAreConstructedEmpty)
{
    cVariantStack stack;
    // PushSlot runs the row's construct, so each slot already holds a valid empty value before any
    // write.
    const auto* colour = static_cast<const cColorF*>(stack.PushSlot(ValueType(eValueType::ColorF)));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->r + colour->g + colour->b + colour->a, 4.0f) << "opaque white";
    const auto* text = static_cast<const cString*>(stack.PushSlot(ValueType(eValueType::String)));
    EXPECT_EQ(text->Length(), 0);
    const auto* weak = static_cast<const cWPtr*>(stack.PushSlot(ValueType(eValueType::WPtr)));
    EXPECT_EQ(weak->Get(), nullptr);
}

TEST(VariantStack, FromIntHoldsExactlyOneInt)
{
    cVariantStack stack;
    // Clear on an empty stack runs no destructor and leaves the count at 0.
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0) << "clearing an empty stack is harmless";
    const float ignored = 1.0f;
    stack.Push(ValueType(eValueType::Float), &ignored);
    // FromInt clears the earlier float before pushing, so the int sits alone at index 0.
    stack.FromInt(-7);
    ASSERT_EQ(stack.Count(), 1);
    EXPECT_EQ(&stack.TypeAt(0), &ValueType(eValueType::Int));
    EXPECT_EQ(*static_cast<const int32_t*>(stack.ValueAt(0)), -7);
}

}  // namespace
