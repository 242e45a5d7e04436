#pragma once
// cSessionNetMessage: one session message travelling between machines over the game's network
// API, on game channel 1 (reliable) or 2 (unreliable) by the kind of connection that sent it.
// The bytes are packed four to a word, little-endian within the word; `Length` says how many of
// them count. `Sender` is the sending machine's client id and `Kind` the kind of its connection,
// both as the sender claims them: the receiver goes by the channel the message arrived on
// (`arrivalChannel`), never by `Kind`.

#include "engine/core/containers/array.h"
#include "engine/net/message/net_message.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class cSessionNetMessage : public cNetMessage {
    BRISOLT_CLASS(cSessionNetMessage, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record);

    // Hands the bytes to the session link of this process, when there is one.
    void Execute() override;

    void Pack(const uint8_t* bytes, std::size_t size);
    // False when `Length` is negative or more than the words hold.
    bool Unpack(std::vector<uint8_t>& bytes) const;

    int32_t Sender = 0;
    uint32_t Kind = 0;
    int32_t Length = 0;
    cArray<int32_t> Words;
};
