/*
 * Packs session bytes into 32-bit words for a network message and unpacks them, and passes
 * executed messages to the active session link. Only the four declared properties travel;
 * arrivalChannel is set on arrival.
 */
#include "game/session/net/session_net_message.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "game/session/net/session_net_link.h"

void cSessionNetMessage::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Sender", &cSessionNetMessage::Sender);
    declare.Add<cPropertyU32>("Kind", &cSessionNetMessage::Kind);
    declare.Add<cPropertyInt>("Length", &cSessionNetMessage::Length);
    declare.Add<cPropertyS32Array>("Words", &cSessionNetMessage::Words);
}

void cSessionNetMessage::Execute()
{
    if (SessionNetLink* link = SessionNetLink::Active())
        link->Receive(*this);
}

// Words are little-endian and the last one is zero-padded: 5 bytes give 2 words, the second
// holding only the fifth byte in its low 8 bits.
void cSessionNetMessage::Pack(const uint8_t* bytes, std::size_t size)
{
    Length = static_cast<int32_t>(size);
    Words.Clear();
    for (std::size_t at = 0; at < size; at += 4) {
        uint32_t word = 0;
        for (std::size_t i = 0; i < 4 && at + i < size; ++i)
            word |= uint32_t(bytes[at + i]) << (8 * i);
        Words.PushBack(static_cast<int32_t>(word));
    }
}

bool cSessionNetMessage::Unpack(std::vector<uint8_t>& bytes) const
{
    // Computed in 64 bits so a Length near INT32_MAX cannot overflow; 3 packed bytes make one
    // word, so any Length above 4 is refused.
    if (Length < 0 || static_cast<int64_t>(Length) > int64_t(Words.Count()) * 4)
        return false;
    bytes.resize(static_cast<std::size_t>(Length));
    // Only Length bytes are taken, so padding in the final word is ignored.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(Words[static_cast<int32_t>(i / 4)]) >> (8 * (i % 4)));
    return true;
}

BRISOLT_REGISTER_CLASS(cSessionNetMessage);
