#pragma once
// The channels of one connection: routes received packets by channel id and passes settled
// acknowledgements to the channels. Owns its channels. Enters itself into the connection's
// list of channel sets on creation and leaves it on destruction.

#include "engine/core/containers/array.h"
#include "engine/net/transport/net_pool_object.h"
#include "engine/net/transport/net_result.h"

#include <cstdint>

class cNetChannel;
class cNetConnection;
class cNetPacket;
struct cNetAckRecord;

class cNetChannelSet : public cNetPoolObject {
public:
    explicit cNetChannelSet(cNetConnection* connection);
    // Deletes the channels.
    virtual ~cNetChannelSet();
    cNetChannelSet(const cNetChannelSet&) = delete;
    cNetChannelSet& operator=(const cNetChannelSet&) = delete;

    // Each (channel id, sequence) pair to its channel; a missing id gives BadID and stops.
    virtual NetResult Acknowledge(const cNetAckRecord& record);

    // BadID when the id is taken; otherwise binds and appends (the set then owns the channel).
    NetResult AddChannel(uint8_t id, cNetChannel* channel);
    // Null when the set has no channel with the id (lastResult BadID).
    cNetChannel* FindChannel(uint8_t id);
    // Routes to the named channel's receive; a disabled set or an unknown channel releases the
    // packet (Packet_Rejected, BadID).
    NetResult Dispatch(cNetPacket* packet);
    // Updates every channel in order; the first result that is not OK stops and is returned.
    NetResult UpdateAll();
    void DropQueuedAll();
    // What the channels hold of the origin's packets (cNetChannel::HeldBytes), together.
    uint32_t HeldBytes(int32_t origin) const;
    void Clear();
    // The connection is going away before the set.
    void DetachConnection() { connection = nullptr; }

    cNetConnection* connection;
    cArray<cNetChannel*> channels;
    NetResult lastResult = NetResult::OK;
    bool enabled = true;
};
