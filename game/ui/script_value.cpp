/*
 * Builds and reads the typed value lists declared in the header. Each Add call allocates one value
 * and appends its shared pointer. Reads by index go through At, which clamps the index. Writes
 * only ever reach the first value. The typed reads check the type tag before touching the union,
 * so asking for the wrong type gives a neutral result instead of reinterpreting bytes. String text
 * lives in the ScriptStringValue subclass rather than the union, so every string path downcasts
 * once the tag says string.
 */
#include "game/ui/script_value.h"

#include <cstring>

namespace {

// Every numeric value is four bytes wide, the size the header gives for unsigned, signed and float
// values. The union starts zeroed, so AddFloat leaves 0.0f.
std::shared_ptr<ScriptValue> Number(uint32_t type)
{
    return std::make_shared<ScriptValue>(type, 4);
}

// StringAt returns this by reference on a type mismatch, so it must outlive every caller; an
// object at namespace scope does.
const std::string kNoText;

}  // namespace

// Example: "bsx" gives two values, a false bool and an empty string, since the unknown letter x
// falls to the default branch.
ScriptValueList ScriptValueList::Of(std::string_view types)
{
    ScriptValueList list;
    for (const char type : types) {
        switch (type) {
        case 'b':
            list.AddBool();
            break;
        case 'u':
            list.AddUInt(0);
            break;
        case 'i':
            list.AddInt(0);
            break;
        case 'f':
            list.AddFloat();
            break;
        case 's':
            list.AddString("");
            break;
        default:
            break;
        }
    }
    return list;
}

void ScriptValueList::AddBool()
{
    // Size 1 matches the single byte SetBool copies, and the zeroed union leaves the bool false.
    Append(std::make_shared<ScriptValue>(kScriptBool, 1));
}

void ScriptValueList::AddUInt(uint32_t value)
{
    std::shared_ptr<ScriptValue> made = Number(kScriptUInt);
    made->value.uinteger = value;
    Append(std::move(made));
}

void ScriptValueList::AddInt(int32_t value)
{
    std::shared_ptr<ScriptValue> made = Number(kScriptInt);
    made->value.integer = value;
    Append(std::move(made));
}

void ScriptValueList::AddFloat()
{
    Append(Number(kScriptFloat));
}

void ScriptValueList::AddString(std::string_view text)
{
    // The text is held in the subclass, not in the union, and the base size stays 0.
    Append(std::make_shared<ScriptStringValue>(text));
}

void ScriptValueList::AddBytes(uint32_t size)
{
    // The pointer starts null, which PushScriptValue turns into a zero-filled block of size bytes
    // until a read or SetFirst stores an address.
    Append(std::make_shared<ScriptValue>(kScriptBytes, size));
}

void ScriptValueList::AppendPointer(void* sample, uint32_t size, const ScriptPointerClass* pointerClass)
{
    // The sample becomes the stored pointer, and the class pointer lets ReadScriptValue check
    // later pointers against the declared class.
    auto made = std::make_shared<ScriptValue>(kScriptPointer, size);
    made->value.pointer = sample;
    made->pointerClass = pointerClass;
    Append(std::move(made));
}

ScriptValue* ScriptValueList::At(std::size_t n) const
{
    if (m_values.empty())
        return nullptr;
    // Example: with three values, At(7) returns the third, so a read past the end gives the last
    // declared value.
    return m_values[n < m_values.size() ? n : m_values.size() - 1].get();
}

const void* ScriptValueList::GetArg(std::size_t n) const
{
    ScriptValue* value = At(n);
    if (value == nullptr)
        return nullptr;
    switch (value->type) {
    case kScriptString:
        // This is the address of the std::string object itself, not of its characters, so the
        // caller must read it as a std::string.
        return &static_cast<ScriptStringValue*>(value)->text;
    case kScriptPointer:
    case kScriptBytes:
        return value->value.pointer;
    default:
        // For bools and numbers this is the address inside the shared value's union, valid while
        // some list still owns that value.
        return &value->value;
    }
}

void ScriptValueList::SetFirst(const void* address, std::size_t bytes)
{
    if (m_values.empty())
        return;
    ScriptValue& first = *m_values.front();
    // Pointer-typed values keep the address rather than copying from it, so the pointee must
    // outlive its use. A string is left alone because its text is not in the union.
    if (first.type == kScriptPointer || first.type == kScriptBytes)
        first.value.pointer = const_cast<void*>(address);
    else if (first.type != kScriptString && address != nullptr)
        std::memcpy(&first.value, address, bytes);
}

void ScriptValueList::SetBool(const void* address)
{
    SetFirst(address, 1);
}

void ScriptValueList::SetInt(const void* address)
{
    SetFirst(address, 4);
}

void ScriptValueList::SetFloat(const void* address)
{
    SetFirst(address, 4);
}

void ScriptValueList::SetString(const std::string& text)
{
    if (m_values.empty())
        return;
    ScriptValue& first = *m_values.front();
    // When the first value is not a string, SetFirst stores the text's address for pointer and
    // byte-block values. For a number or bool it copies zero bytes, so nothing changes.
    if (first.type == kScriptString)
        static_cast<ScriptStringValue&>(first).text = text;
    else
        SetFirst(text.c_str(), 0);
}

bool ScriptValueList::BoolAt(std::size_t n) const
{
    const ScriptValue* value = At(n);
    // The type check comes before the union is read, so a value of another type reads as false
    // even when its bytes are nonzero.
    return value != nullptr && value->type == kScriptBool && value->value.boolean;
}

uint32_t ScriptValueList::UIntAt(std::size_t n) const
{
    const ScriptValue* value = At(n);
    return value != nullptr && value->type == kScriptUInt ? value->value.uinteger : 0;
}

int32_t ScriptValueList::IntAt(std::size_t n) const
{
    const ScriptValue* value = At(n);
    return value != nullptr && value->type == kScriptInt ? value->value.integer : 0;
}

float ScriptValueList::FloatAt(std::size_t n) const
{
    const ScriptValue* value = At(n);
    return value != nullptr && value->type == kScriptFloat ? value->value.number : 0.0f;
}

const std::string& ScriptValueList::StringAt(std::size_t n) const
{
    const ScriptValue* value = At(n);
    return value != nullptr && value->type == kScriptString ? static_cast<const ScriptStringValue*>(value)->text
                                                            : kNoText;
}

void* ScriptValueList::PointerAt(std::size_t n) const
{
    const ScriptValue* value = At(n);
    // Byte blocks count here too: after ReadScriptValue, a block's stored pointer is the address
    // of the Lua userdata.
    return value != nullptr && (value->type == kScriptPointer || value->type == kScriptBytes) ? value->value.pointer
                                                                                               : nullptr;
}
