#pragma once
// Net messages: reflected objects that travel between the clients of a session as the payload
// of a Data packet. Every class derived from cNetMessage is a message kind, numbered by its
// position among them sorted by class name (byte order), so both ends must register the same
// set of message classes.
//
// Wire form, after the Data packet's header and target:
//   u8    kind
//   rest  the object as cObjectSaver writes it without class table and without root header:
//         class ids inside are registry indices, values big-endian (the engine's streams)

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/net/transport/net_result.h"

#include <cstdint>

class cMemoryStream;
class cNetPacket;

class cNetMessage : public cObject {
    BRISOLT_CLASS(cNetMessage, cObject);

public:
    // Bits of `flags`.
    static constexpr uint8_t kDeliverWhileHeld = 1;   // delivered while the API holds messages back
    static constexpr uint8_t kGroupable = 2;          // may travel grouped with other packets
    static constexpr uint8_t kDeliverOnWorker = 4;    // dispatched on the receiving client's worker
    static constexpr uint8_t kDeferred = 8;           // the sending API sends it at its next update
    static constexpr uint8_t kUpdateDelivery = 16;    // read by the API's delivery
    static constexpr uint8_t kDefaultFlags = kGroupable | kDeferred;

    static void DeclareProperties(cClassRecord& record);

    // Called by the network API just before the message is serialised.
    virtual void OnSend() {}
    // Delivers the received message: its own Execute here, each contained message for arrays.
    virtual void Dispatch() { Execute(); }
    // The message's own handling.
    virtual void Execute() {}

    // Numbers cNetMessage and every class below it; run once, before any network thread.
    static void BuildKindTables();
    static void ClearKindTables();
    // False for a class without kind.
    static bool FindKind(const cClassRecord* cls, uint8_t& kind);
    // Null for a kind without class.
    static const cClassRecord* FindClass(uint8_t kind);

    // Opens the stream for writing and writes the kind byte and the object; Failed for a class
    // without kind or a failed write.
    static NetResult Serialize(cMemoryStream& stream, const cNetMessage& message);
    // Reads a message at the packet's read position into `message`, which then holds one
    // reference (whatever it held before is released). Packet_Read_NoData when no kind byte is
    // left; Failed for an unknown kind, an unreadable object, or an object anywhere in it that
    // is not a net message; on failure `message` is null and nothing made is kept.
    static NetResult Deserialize(cNetPacket& packet, cNetMessage*& message);

    // Whether the receiving client dispatches it on its worker thread: decided by the local
    // class's own default flags, never by the flags a peer sent.
    bool DeliversOnWorker() const { return (m_classFlags & kDeliverOnWorker) != 0; }
    // Whether the game's API delivers it while holding messages back: likewise decided by the
    // local class's default flags.
    bool DeliversWhileHeld() const { return (m_classFlags & kDeliverWhileHeld) != 0; }

    uint8_t flags = kDefaultFlags;
    // The channel of the packet that Deserialize read the message from, as the receiver's
    // channels routed it; kNoChannel for a message made here or held in an array. Not sent.
    static constexpr uint8_t kNoChannel = 255;
    uint8_t arrivalChannel = kNoChannel;

private:
    uint8_t m_classFlags = kDefaultFlags;   // `flags` as the class constructed them
};

// Several messages in one, dispatched in order.
class cNetMessageArray : public cNetMessage {
    BRISOLT_CLASS(cNetMessageArray, cNetMessage);

public:
    static void DeclareProperties(cClassRecord& record);
    void Dispatch() override;

    cMPtrArray<cNetMessage> messages;
};
