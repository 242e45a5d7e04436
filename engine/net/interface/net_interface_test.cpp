/*
 * Tests cNetInterface in three settings: with real threads, driven by hand, and with in-process
 * and Steam delivery. cTestInterface dispatches incoming packets to a reliable channel 0 and an
 * unreliable channel 2, keeps each payload byte and records its steps. The fixture wires two of
 * them to each other's loopback transport, each with a receive worker that feeds it. It configures
 * every thread under the end's lock before waking any. Other tests cover the receive queue's
 * bounds in count and bytes and in-process back-pressure.
 */
#include "engine/net/interface/net_interface.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/app/thread_test_wait.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/net/interface/net_socket_connection.h"
#include "engine/net/interface/net_threads.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_transport.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_networking.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

// A net interface with a reliable channel 0 and an unreliable channel 2 that keeps the payload
// byte of every packet it receives, in arrival order per channel.
class cTestInterface : public cNetInterface {
    BRISOLT_CLASS(cTestInterface, cNetInterface);

public:
    // The channel set routes the main connection's packets by channel id; the two channels are
    // added once, before any thread runs.
    cTestInterface() : channels(&mainConnection)
    {
        channels.AddChannel(0, new cNetReliableChannel());
        channels.AddChannel(2, new cNetChannel());
    }

    void Update() override
    {
        // The time of each step lets a test check the spacing between updates.
        updateTimes.push_back(NetNow());
        updates.fetch_add(1);
        // Runs each channel's periodic work, so queued packets go out at the step.
        channels.UpdateAll();
    }

    void ProcessIncoming() override
    {
        processed.fetch_add(1);
        // Records how many steps had run when packets were first processed; the mid-period test
        // reads it.
        if (processedBeforeUpdate < 0)
            processedBeforeUpdate = updates.load();
        // All packets are dispatched to their channels first, then each channel's received packets
        // are emptied.
        while (!mainConnection.incoming.IsEmpty())
            channels.Dispatch(mainConnection.incoming.PopFront());
        for (uint8_t id : {0, 2}) {
            cNetChannel* channel = channels.FindChannel(id);
            while (cNetPacket* packet = channel->PopReceived()) {
                (id == 0 ? reliable : unreliable).push_back(packet->bytes[12]);
                pool.Release(packet);
            }
        }
    }

    // Under the lock, from the main thread.
    void SendPayload(uint8_t channelId, uint8_t payload)
    {
        cNetChannel* channel = channels.FindChannel(channelId);
        cNetPacket* packet = channel->NewPacket(22);
        packet->WriteBytes(&payload, 1);
        channel->Send(packet);
    }

    cNetChannelSet channels;
    std::vector<uint8_t> reliable;          // under the lock
    std::vector<uint8_t> unreliable;        // under the lock
    std::vector<uint64_t> updateTimes;      // under the lock
    // Atomic because tests read these counters without taking the lock.
    std::atomic<int32_t> updates{0};
    std::atomic<int32_t> processed{0};
    int32_t processedBeforeUpdate = -1;     // under the lock: updates seen at the first processing
};
BRISOLT_REGISTER_CLASS(cTestInterface);

namespace {

// Two interfaces on two loopback UDP transports, each with its receive worker.
class NetInterfaceThreads : public ::testing::Test {
protected:
    // Finalizing the class hierarchy lets StartThread create threads by class record.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        ASSERT_EQ(StartNetworking(), 0);
        system = new cThreadSystem();
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(transports[i].Open(kNetTransportUdp, 0, NetIPv4(127, 0, 0, 1)), NetResult::OK);
            // Both interfaces and both receive workers exist here but are woken only in Start,
            // once they are configured.
            ends[i] = static_cast<cTestInterface*>(cThreadSystem::StartThread(12, cTestInterface::Class()));
            workers[i] = static_cast<cNetSocketConnection*>(cThreadSystem::StartThread(12, cNetSocketConnection::Class()));
            ASSERT_NE(ends[i], nullptr);
            ASSERT_NE(workers[i], nullptr);
            // The fixture holds a reference to each thread, dropped in TearDown by StopAndRelease.
            ends[i]->AddRef();
            workers[i]->AddRef();
        }
    }

    // Connects the ends, sets their period and starts every thread.
    void Start(uint64_t period)
    {
        for (int i = 0; i < 2; ++i) {
            cThreadLockGuard guard(ends[i]->lock);
            ends[i]->updatePeriod = period;
            // End i sends to the other transport's port on loopback. Worker i reads transport i
            // and hands what it receives to end i.
            ends[i]->SetTransport(&transports[i], MakeNetAddress(NetIPv4(127, 0, 0, 1), transports[1 - i].port));
            workers[i]->transport = &transports[i];
            workers[i]->owner = ends[i];
        }
        for (int i = 0; i < 2; ++i) {
            cThread::WakeUntilReleased(workers[i]);
            cThread::WakeUntilReleased(ends[i]);
        }
    }

    void TearDown() override
    {
        // Every thread is asked first, so that their waits run out together.
        for (cThread* thread : {static_cast<cThread*>(workers[0]), static_cast<cThread*>(workers[1]),
                                static_cast<cThread*>(ends[0]), static_cast<cThread*>(ends[1])}) {
            if (thread != nullptr)
                thread->RequestStop();
        }
        // Each worker is stopped before its end and its transport is closed last, so no worker
        // reads a closed transport.
        for (int i = 0; i < 2; ++i) {
            StopAndRelease(workers[i]);
            StopAndRelease(ends[i]);
            transports[i].Close();
        }
        system->Destroy();
    }

    template <typename Check>
    bool Holds(cTestInterface* end, Check check)
    {
        return SpinUntil([&] {
            cThreadLockGuard guard(end->lock);
            return check(*end);
        });
    }

    cThreadSystem* system = nullptr;
    cNetTransport transports[2];
    cTestInterface* ends[2] = {};
    cNetSocketConnection* workers[2] = {};
};

}  // namespace

TEST_F(NetInterfaceThreads, TwoInterfacesStreamMixedPacketsBothWays)
{
    Start(10);
    constexpr int kPackets = 200;
    // 20 rounds of 10 packets from each end; even indices go on reliable channel 0 and odd ones on
    // channel 2, 100 of each.
    for (int sent = 0; sent < kPackets; sent += 10) {
        for (int i = 0; i < 2; ++i) {
            cThreadLockGuard guard(ends[i]->lock);
            for (int k = sent; k < sent + 10; ++k)
                ends[i]->SendPayload(k % 2 == 0 ? 0 : 2, static_cast<uint8_t>(k));
        }
        Sleep(5);   // loopback drops nothing this slow
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Holds(ends[i], [](cTestInterface& end) { return end.reliable.size() == kPackets / 2; }))
            << "every reliable packet arrives";
        cThreadLockGuard guard(ends[i]->lock);
        for (size_t k = 0; k < ends[i]->reliable.size(); ++k)
            EXPECT_EQ(ends[i]->reliable[k], static_cast<uint8_t>(2 * k)) << "in order";
        // Unreliable packets may be lost but never duplicated: at most 100, yet at least one.
        EXPECT_LE(ends[i]->unreliable.size(), size_t{kPackets / 2});
        EXPECT_GT(ends[i]->unreliable.size(), 0u);
    }
}

TEST_F(NetInterfaceThreads, ADatagramMidPeriodIsTakenBeforeTheNextStep)
{
    // A 500 ms period leaves plenty of time between steps for a datagram to arrive mid-period.
    Start(500);
    // After end 1's first step, updates is 1, so a later first processing must record 1.
    ASSERT_TRUE(Holds(ends[1], [](cTestInterface& end) { return end.updates.load() >= 1; }));
    {
        cThreadLockGuard guard(ends[0]->lock);
        ends[0]->SendPayload(2, 9);
        // The unreliable packet waits for a's next flush; send it at once instead.
        ends[0]->mainConnection.Flush();
    }
    ASSERT_TRUE(Holds(ends[1], [](cTestInterface& end) { return end.unreliable.size() == 1; }));
    cThreadLockGuard guard(ends[1]->lock);
    // A value of 1 means the receive worker's stepless Pump processed the packet before end 1's
    // second Update.
    EXPECT_EQ(ends[1]->processedBeforeUpdate, 1) << "processed before the step after the one it arrived in";
}

TEST_F(NetInterfaceThreads, IdleUpdatesComeOncePerPeriodAndAStopIsNoticedWithinOne)
{
    constexpr uint64_t kPeriod = 20;
    Start(kPeriod);
    // Five updates give at least four intervals to check.
    ASSERT_TRUE(Holds(ends[0], [](cTestInterface& end) { return end.updates.load() >= 5; }));
    std::vector<uint64_t> times;
    {
        cThreadLockGuard guard(ends[0]->lock);
        times = ends[0]->updateTimes;
    }
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], kPeriod - 1) << "never more often than once a period";

    int32_t before = ends[0]->updates.load();
    ends[0]->RequestStop();
    ASSERT_TRUE(SpinUntil([this] { return (ends[0]->Flags() & kThreadRunning) == 0; }));
    // The stop is seen at the next turn, so at most one step may run after the request.
    EXPECT_LE(ends[0]->updates.load() - before, 1) << "at most the step already due";
}

TEST(NetReceiveQueue, ShortDatagramsAndFloodsAreRefused)
{
    cNetReceiveQueue queue;
    std::vector<uint8_t> bytes(12, 0);
    cNetAddress source = MakeNetAddress(NetIPv4(127, 0, 0, 1), 9);
    TakeNetDrops();
    // 11 bytes is shorter than a header: the queue refuses it and counts one Short drop.
    EXPECT_EQ(queue.Push(source, bytes.data(), 11), NetResult::Packet_Read_CannotInit);
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Short)], 1u);
    for (int32_t i = 0; i < kNetReceiveQueueLimit; ++i)
        ASSERT_EQ(queue.Push(source, bytes.data(), 12), NetResult::OK);
    // Once kNetReceiveQueueLimit datagrams wait, the next one is refused with BufferOverflow.
    EXPECT_EQ(queue.Push(source, bytes.data(), 12), NetResult::BufferOverflow);
    EXPECT_EQ(queue.packets.Count(), kNetReceiveQueueLimit);
    EXPECT_EQ(queue.pool.InUseCount(), kNetReceiveQueueLimit) << "nothing taken for the refused ones";

    cNetReceiveQueue large;
    std::vector<uint8_t> datagram(60000, 0);
    int32_t taken = 0;
    while (large.Push(source, datagram.data(), static_cast<uint32_t>(datagram.size())) == NetResult::OK)
        ++taken;
    // With 60000-byte datagrams the byte bound stops the queue first: it takes
    // kNetReceiveQueueByteLimit / 60000 of them, rounded down.
    EXPECT_EQ(taken, static_cast<int32_t>(kNetReceiveQueueByteLimit / datagram.size())) << "bounded in bytes too";
    cThreadLockGuard guard(large.lock);
    // Pop needs the queue's lock; releasing the popped packet frees room for one more.
    large.pool.Release(large.Pop());
    EXPECT_EQ(large.Push(source, datagram.data(), static_cast<uint32_t>(datagram.size())), NetResult::OK)
        << "room again once one is taken";
}

TEST(NetInterface, InProcessConnectionsHandPacketsToTheTargetsQueue)
{
    // The target is never started, so the test inspects its queue and event directly.
    auto* target = new (12) cTestInterface();
    target->AddRef();
    cNetPacketPool pool;
    cNetConnection connection(&pool);
    connection.inProcessTarget = target;
    cNetChannelSet set(&connection);
    auto* reliable = new cNetReliableChannel();
    set.AddChannel(0, reliable);
    cNetPacket* packet = reliable->NewPacket(22);
    packet->WriteU32(77);
    EXPECT_EQ(reliable->Send(packet), NetResult::OK);
    // An in-process send lands in the target's queue at once, so nothing waits for an
    // acknowledgement and the sender's packet is back in its pool.
    EXPECT_FALSE(reliable->HasPending()) << "in-process packets need no acknowledgement";
    EXPECT_EQ(pool.InUseCount(), 0);
    ASSERT_EQ(target->receiveQueue.packets.Count(), 1);
    cNetPacket* queued = target->receiveQueue.packets.Front();
    EXPECT_EQ(queued->address, InProcessAddress());
    EXPECT_TRUE(queued->CheckCRC());
    // A zero-timeout wait returns WAIT_OBJECT_0 only when the event was set by PushDatagram.
    EXPECT_EQ(WaitForSingleObject(target->event, 0), WAIT_OBJECT_0) << "the target was signalled";

    // A connection with neither a transport nor an in-process target refuses the send and still
    // returns the packet to the pool.
    cNetConnection nowhere(&pool);
    EXPECT_EQ(nowhere.Send(pool.Acquire()), NetResult::InternalError);
    EXPECT_EQ(pool.InUseCount(), 0);
    target->Release();
}

// A burst of reliable packets beyond the in-process target's queue while its worker stalls, as
// a host's game sends after a long frame: the packets the queue refuses wait in the channel, and
// once the worker drains the queue each arrives in order, none skipped, and so does a packet sent
// after the stall. A packet lost at the queue would leave the receiver waiting on its sequence
// for good, every later one out of its window.
TEST(NetReliableChannel, AnInProcessBurstBeyondTheTargetsQueueArrivesWholeAndInOrder)
{
    auto* target = new (12) cTestInterface();
    target->AddRef();
    cNetPacketPool pool;
    cNetConnection connection(&pool);
    connection.inProcessTarget = target;
    cNetChannelSet set(&connection);
    auto* sender = new cNetReliableChannel();
    set.AddChannel(0, sender);
    auto send = [&](int32_t index) {
        cNetPacket* packet = sender->NewPacket(22);
        const auto payload = static_cast<uint8_t>(index);
        packet->WriteBytes(&payload, 1);
        return sender->Send(packet);
    };
    auto workerTurn = [&] {
        cThreadLockGuard guard(target->lock);
        target->Pump(false);
    };
    constexpr int32_t kBurst = kNetReceiveQueueLimit + 300;   // the sequences wrap five times
    for (int32_t i = 0; i < kBurst; ++i)
        ASSERT_EQ(send(i), NetResult::OK) << i;
    // The queue takes exactly its limit; the 300 packets it refused stay pending in the channel.
    EXPECT_EQ(target->receiveQueue.packets.Count(), kNetReceiveQueueLimit) << "the stalled worker's queue is full";
    EXPECT_TRUE(sender->HasPending()) << "the rest wait in the channel";

    // Each turn drains the queue through a stepless Pump, then the channel's Update resends what
    // waits; four turns are the most allowed.
    for (int32_t turn = 0; turn < 4 && sender->HasPending(); ++turn) {
        workerTurn();
        EXPECT_EQ(sender->Update(), NetResult::OK);
    }
    EXPECT_FALSE(sender->HasPending());
    // A packet sent after the stall must continue the sequence and arrive too.
    ASSERT_EQ(send(kBurst), NetResult::OK) << "after the stall";
    workerTurn();
    std::vector<uint8_t> expected;
    // Payloads are the indices cast to uint8_t, so they wrap at 256 just as the sent bytes do.
    for (int32_t i = 0; i <= kBurst; ++i)
        expected.push_back(static_cast<uint8_t>(i));
    {
        cThreadLockGuard guard(target->lock);
        EXPECT_EQ(target->reliable, expected);
    }
    // Every packet the sender took must be back in its pool once all are delivered.
    EXPECT_EQ(pool.InUseCount(), 0);
    target->Release();
}

TEST(NetSocketConnection, AnOversizedSteamDatagramIsDroppedAndTheNextOneStillArrives)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cThreadSystem* system = new cThreadSystem();
    // The Steam host layer is reset so that no state from another test leaks in.
    steam_host::Reset();
    steam_host::ResetNetworking();
    ASSERT_TRUE(SteamAPI_Init());
    cNetTransport transport;
    ASSERT_EQ(transport.Open(kNetTransportSteamGameServer, 0, 0), NetResult::OK);
    auto* owner = new (12) cTestInterface();
    owner->AddRef();
    cNetSocketConnection* worker = StartReceiveWorker(&transport, owner);
    ASSERT_NE(worker, nullptr);

    // An unreliable packet on channel 2 carrying the byte 7.
    cNetPacketPool pool;
    cNetPacket* packet = pool.Acquire();
    packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Data), 2, 1);
    const uint8_t payload = 7;
    packet->WriteBytes(&payload, 1);
    packet->Finalize();
    const std::vector<uint8_t> small(packet->bytes.GetData(), packet->bytes.GetData() + packet->Size());
    pool.Release(packet);

    uint64_t server = steam_host::GameServerSteamId();
    TakeNetDrops();
    // The first injected datagram is the 1025-byte oversized one; the second is the small packet
    // built above, from the same sender.
    ASSERT_TRUE(steam_host::InjectP2PPacket({5, server, 0, std::vector<uint8_t>(1025, 1)}));
    ASSERT_TRUE(steam_host::InjectP2PPacket({5, server, 0, small}));
    // The worker is woken only after both datagrams are queued, so it reads them in order.
    cThread::WakeUntilReleased(worker);
    EXPECT_TRUE(SpinUntil([owner] {
        cThreadLockGuard guard(owner->lock);
        return owner->unreliable.size() == 1;
    })) << "taken by the owner at once, without a step";
    StopAndRelease(worker);
    {
        cThreadLockGuard guard(owner->lock);
        EXPECT_EQ(owner->unreliable, std::vector<uint8_t>{7});
        // The owner's thread never runs, so zero updates shows that the receive worker's stepless
        // Pump delivered the packet.
        EXPECT_EQ(owner->updates.load(), 0);
    }
    // Exactly one Oversized drop: the large datagram, and not the small one.
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::Oversized)], 1u);
    owner->Release();
    transport.Close();
    SteamAPI_Shutdown();
    steam_host::ResetNetworking();
    system->Destroy();
}
