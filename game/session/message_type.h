#pragma once
// Session message types. A message type T is a plain structure with
//   static constexpr const char* kTypeName;   // full name: "vell::PeerLeave", "CarDetails"
//   void Serialize(ByteArchive& archive);     // the symmetric body routine
// Its 32-bit type id names it on the wire and in the handler maps.
//
// Envelope of a serialised message, little-endian:
//   i16  addressee endpoint id (short operation)
//   u32  type id (long operation)
//   ...  the body as Serialize writes it

#include "game/session/byte_archive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// h = c + h x 65599 (mod 2^32) over the name's bytes as unsigned values, from h = 0.
uint32_t MessageTypeIdOfName(const char* name);

// The type id of T, computed on the first request and kept.
template <typename T>
uint32_t GetTypeId()
{
    static const uint32_t id = MessageTypeIdOfName(T::kTypeName);
    return id;
}

// Empties `buffer` and writes the envelope for `addressee` and the body of `message`.
template <typename T>
void WriteMessage(int16_t addressee, T& message, std::vector<uint8_t>& buffer)
{
    buffer.clear();
    ByteArchiveWriter writer(buffer);
    writer.Short(addressee);
    int32_t typeId = static_cast<int32_t>(GetTypeId<T>());
    writer.Long(typeId);
    message.Serialize(writer);
}

// Reads a message of type T in its envelope, the whole of `bytes`: false, and `message` left
// unspecified, when the type id is not T's, a value or list runs past the end, a count is more
// than T allows, or bytes are left over.
template <typename T>
bool ReadMessage(const uint8_t* bytes, std::size_t size, int16_t& addressee, T& message)
{
    ByteArchiveReader reader(bytes, size);
    int32_t typeId = 0;
    reader.Short(addressee);
    reader.Long(typeId);
    if (reader.Failed() || static_cast<uint32_t>(typeId) != GetTypeId<T>())
        return false;
    message = T{};
    message.Serialize(reader);
    return !reader.Failed() && reader.Remaining() == 0;
}
