/*
 * Keeps one relaxed atomic counter per drop kind in a process-wide array. Any thread adds to the
 * counter at the kind's index, and the taker swaps each counter to zero. CountRefusedPacket folds
 * a channel's refusal into two of the kinds, and NetDropKindName turns a kind into report text.
 */
#include "engine/net/transport/net_drop_counts.h"

#include <atomic>

namespace {

// Count sizes the array, so Count itself is out of range as an index and must not be passed to
// CountNetDrop.
std::array<std::atomic<uint32_t>, static_cast<size_t>(NetDropKind::Count)> gDrops{};

}  // namespace

void CountNetDrop(NetDropKind kind)
{
    // Relaxed order is enough: the counters guard no other data and only have to add up.
    gDrops[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

void CountRefusedPacket(NetResult refusal)
{
    CountNetDrop(refusal == NetResult::BufferOverflow ? NetDropKind::Oversized : NetDropKind::Malformed);
}

NetDropCounts TakeNetDrops()
{
    NetDropCounts counts{};
    // Each counter is read and zeroed in one atomic step, so an increment that races the take
    // falls into this take or the next one. The counters are swapped one at a time, so the result
    // is not one instant's snapshot.
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = gDrops[i].exchange(0, std::memory_order_relaxed);
    return counts;
}

const char* NetDropKindName(NetDropKind kind)
{
    switch (kind) {
    case NetDropKind::Short: return "short";
    case NetDropKind::BadCRC: return "bad CRC";
    case NetDropKind::UnknownSender: return "unknown sender";
    case NetDropKind::Oversized: return "oversized";
    case NetDropKind::Malformed: return "malformed";
    case NetDropKind::OutOfWindow: return "out of window";
    case NetDropKind::UnknownTarget: return "unknown target";
    case NetDropKind::StrayPong: return "stray Pong";
    case NetDropKind::ExtraRival: return "extra rival";
    case NetDropKind::FalseSender: return "false sender";
    case NetDropKind::Surplus: return "surplus";
    case NetDropKind::WrongChannel: return "wrong channel";
    case NetDropKind::OutOfRole: return "out of role";
    case NetDropKind::Count: break;
    }
    // Reached for Count or any value outside the listed kinds.
    return "?";
}
