/*
 * Builds kValueTypes, a constant per-type table giving a name, size, alignment, construct,
 * destruct and copy function, and a vector width. Plain rows use no-op construction and
 * destruction with copy by assignment. Managed rows supply placement construction and a destructor
 * call. constinit makes the table initialised at compile time.
 */
#include "engine/core/reflection/value_type.h"

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <new>

namespace {

void Nothing(void*) {}

// The void row has size 0, so its copy only hands back the destination.
void* CopyNothing(void* destination, const void*)
{
    return destination;
}

template <typename T>
void Construct(void* value)
{
    // Placement new with () value-initialises the storage in place.
    new (value) T();
}

template <typename T>
void Destruct(void* value)
{
    static_cast<T*>(value)->~T();
}

template <typename T>
void* Copy(void* destination, const void* source)
{
    *static_cast<T*>(destination) = *static_cast<const T*>(source);
    return destination;
}

// A row for a plain type: no construction or destruction, copied by assignment.
template <typename T>
constexpr cValueType PlainRow(const char* name, int32_t vectorWidth = 0)
{
    // The vector width defaults to 0; only the float2 to float4 rows pass 2 to 4.
    return {name, sizeof(T), alignof(T), Nothing, Nothing, Copy<T>, vectorWidth};
}

template <typename T>
constexpr cValueType ManagedRow(const char* name, void (*construct)(void*), void (*destruct)(void*))
{
    return {name, sizeof(T), alignof(T), construct, destruct, Copy<T>, 0};
}

// The mat4x3 row records alignof(mat4x3), so this pins the 16-byte alignment the table reports.
static_assert(alignof(mat4x3) == 16, "\"mat4x3\" values are 16-byte aligned");

}  // namespace

// cColorF is built by its default constructor but given the no-op destructor, unlike cString and
// cWPtr.
constinit const cValueType kValueTypes[kValueTypeCount] = {
    {"void", 0, 1, Nothing, Nothing, CopyNothing, 0},
    PlainRow<bool>("bool"),
    PlainRow<int32_t>("int"),
    PlainRow<uint32_t>("u32"),
    PlainRow<float>("float"),
    PlainRow<float2>("float2", 2),
    PlainRow<float3>("float3", 3),
    PlainRow<float4>("float4", 4),
    PlainRow<mat4x3>("mat4x3"),
    ManagedRow<cString>("cString", Construct<cString>, Destruct<cString>),
    ManagedRow<cWPtr>("cWPtr", Construct<cWPtr>, Destruct<cWPtr>),
    ManagedRow<cColorF>("cColorF", Construct<cColorF>, Nothing),
    PlainRow<cObject*>("cObject*"),
};
