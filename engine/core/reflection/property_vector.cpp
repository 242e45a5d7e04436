/*
 * Implements the binary half of cPropertyVector. Write and Read hand the saver's or loader's
 * stream to WriteBinary and ReadBinary. Those copy the value's bytes through a stack buffer of up
 * to four 32-bit words and use the stream's word primitives. Copy assigns through the location.
 * The explicit instantiations at the end supply the eight value and component pairs that the
 * header declares extern.
 */
#include "engine/core/reflection/property_vector.h"

#include "engine/core/io/stream.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

namespace {

// Matches the header's limit of sizeof(Value) <= 16, which is four 4-byte components. A count
// above this would overrun both buffers.
constexpr int32_t kMaxWords = 4;

}  // namespace

bool WriteWords(cStream& stream, const void* components, int32_t count)
{
    uint32_t words[kMaxWords];
    // Copying into a uint32_t buffer turns float bit patterns into words, so 1.0f is written as
    // 0x3F800000.
    std::memcpy(words, components, sizeof(uint32_t) * static_cast<std::size_t>(count));
    return stream.WriteU32Array(words, static_cast<std::size_t>(count));
}

// One word at a time: for at most four words the inline primitive costs less than setting up
// the array reader.
bool ReadWords(cStream& stream, void* components, int32_t count)
{
    uint32_t words[kMaxWords];
    // Reading stops at the first failed word. Because the words land in a local buffer, the
    // caller's components stay untouched on a short read.
    for (int32_t i = 0; i < count; ++i) {
        if (!stream.ReadU32(words[i])) {
            return false;
        }
    }
    std::memcpy(components, words, sizeof(uint32_t) * static_cast<std::size_t>(count));
    return true;
}

template <typename Value, typename Component>
bool cPropertyVector<Value, Component>::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

template <typename Value, typename Component>
bool cPropertyVector<Value, Component>::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream());
}

template <typename Value, typename Component>
void cPropertyVector<Value, Component>::Copy(const cObject* source, cObject* destination, cObjectCopy&, int) const
{
    // The context and pool are unused. The value goes through the getter and setter as a plain
    // copy.
    m_location.Set(destination, m_location.Get(source));
}

template <typename Value, typename Component>
bool cPropertyVector<Value, Component>::WriteBinary(const cObject* owner, cStream& stream) const
{
    const Value& value = m_location.Get(owner);
    return WriteWords(stream, &value, kComponents);
}

template <typename Value, typename Component>
bool cPropertyVector<Value, Component>::ReadBinary(cObject* owner, cStream& stream) const
{
    // The value is only filled and stored after every word has been read. A short stream therefore
    // leaves the owner's value as it was.
    Value value;
    if (!ReadWords(stream, &value, kComponents)) {
        return false;
    }
    m_location.Set(owner, value);
    return true;
}

// These definitions satisfy the extern declarations in the header. A new value type needs a line
// here as well as there.
template class cPropertyVector<float, float>;
template class cPropertyVector<float2, float>;
template class cPropertyVector<float3, float>;
template class cPropertyVector<float4, float>;
template class cPropertyVector<int32_t, int32_t>;
template class cPropertyVector<int2, int32_t>;
template class cPropertyVector<int3, int32_t>;
template class cPropertyVector<int4, int32_t>;
