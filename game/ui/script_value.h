#pragma once
// ScriptValue and ScriptValueList: the typed values that carry the arguments and results of
// native methods called from Lua (script_object.h) and of Lua functions called from native code
// (script_system.h). A list is both the declaration (types, and sizes of byte blocks) and the
// holder of the values of each call.
//
// Types: 0 bool, 1 unsigned 32-bit, 2 signed 32-bit, 3 float, 4 string, 5 pointer to a native
// object of a declared class (a light userdata in Lua), 6 byte block (a full userdata holding a
// copy of `size` bytes). Values are held through shared pointers; copies of a list share them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum : uint32_t {
    kScriptBool = 0,
    kScriptUInt = 1,
    kScriptInt = 2,
    kScriptFloat = 3,
    kScriptString = 4,
    kScriptPointer = 5,
    kScriptBytes = 6,
};

// The class of the objects a pointer value may hold; one per C++ class (ScriptPointerClassOf).
struct ScriptPointerClass {
    // Destroys an object of the class: the collector of kind-1 classes (script_object.h).
    void (*destroy)(void* object);
};

template <class T>
const ScriptPointerClass* ScriptPointerClassOf()
{
    static const ScriptPointerClass pointerClass{[](void* object) { delete static_cast<T*>(object); }};
    return &pointerClass;
}

class ScriptValue {
public:
    ScriptValue(uint32_t type, uint32_t size) : type(type), size(size) {}
    virtual ~ScriptValue() = default;

    uint32_t type;
    // The widest member first: the braces zero all of its bytes.
    union {
        void* pointer;      // types 5 and 6
        bool boolean;
        uint32_t uinteger;
        int32_t integer;
        float number;
    } value{};
    // 1 for bool, 4 for the numbers, the object size for a pointer, the bytes of a byte block.
    uint32_t size;
    // Type 5: the class the pointer must be a live object of.
    const ScriptPointerClass* pointerClass = nullptr;
};

class ScriptStringValue : public ScriptValue {
public:
    explicit ScriptStringValue(std::string_view text) : ScriptValue(kScriptString, 0), text(text) {}

    std::string text;
};

class ScriptValueList {
public:
    // A list of plain values by their letters: b bool, u unsigned, i signed, f float, s string
    // (numbers 0, strings empty); any other letter adds nothing.
    static ScriptValueList Of(std::string_view types);

    void AddBool();
    void AddUInt(uint32_t value);
    void AddInt(int32_t value);
    void AddFloat();
    void AddString(std::string_view text);
    // A pointer to an object of class T; the sample only gives the class.
    template <class T>
    void AddPointer(T* sample)
    {
        AppendPointer(sample, sizeof(T), ScriptPointerClassOf<T>());
    }
    // A byte block of `size` bytes, no bytes yet.
    void AddBytes(uint32_t size);
    // The values of the other list after these (shared, as copies share them).
    void AddAll(const ScriptValueList& other) { m_values.insert(m_values.end(), other.begin(), other.end()); }

    std::size_t Count() const { return m_values.size(); }
    bool IsEmpty() const { return m_values.empty(); }
    // The n-th value, the last one when n is past the end; null for an empty list.
    ScriptValue* At(std::size_t n) const;
    // The address of the n-th value's storage (of its text for a string); for pointers and byte
    // blocks the stored pointer itself. Null for an empty list.
    const void* GetArg(std::size_t n) const;
    // Write the first value: for pointers and byte blocks the address is stored, otherwise one
    // byte (SetBool) or four (SetInt) are copied from it. Nothing for an empty list.
    void SetBool(const void* address);
    void SetInt(const void* address);
    // SetInt's twin for a float's 32 bits.
    void SetFloat(const void* address);
    // A string first value takes a copy of the text; for pointers and byte blocks the text's
    // address is stored (valid while the text lives); nothing for other types.
    void SetString(const std::string& text);

    // Typed reads of the n-th value (At): false, 0 or "" when it holds another type.
    bool BoolAt(std::size_t n) const;
    uint32_t UIntAt(std::size_t n) const;
    int32_t IntAt(std::size_t n) const;
    float FloatAt(std::size_t n) const;
    const std::string& StringAt(std::size_t n) const;
    void* PointerAt(std::size_t n) const;

    std::vector<std::shared_ptr<ScriptValue>>::const_iterator begin() const { return m_values.begin(); }
    std::vector<std::shared_ptr<ScriptValue>>::const_iterator end() const { return m_values.end(); }

private:
    void AppendPointer(void* sample, uint32_t size, const ScriptPointerClass* pointerClass);
    void Append(std::shared_ptr<ScriptValue> value) { m_values.push_back(std::move(value)); }
    void SetFirst(const void* address, std::size_t bytes);

    std::vector<std::shared_ptr<ScriptValue>> m_values;
};
