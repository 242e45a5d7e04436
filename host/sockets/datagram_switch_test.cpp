#include "host/sockets/datagram_switch.h"

#include "host/sockets/simulated_lan.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Fake time read through settings.clock; a test moves it by assigning to this variable between
// calls.
uint64_t gSwitchNow = 0;
uint64_t SwitchClock()
{
    return gSwitchNow;
}

// Sends 50 one-byte datagrams with 30% loss, duplication and reordering, then returns the logged
// fates in order, so two runs can be compared element by element.
std::vector<SwitchFate> FatesOf(uint32_t seed)
{
    cSwitchSettings settings;
    settings.seed = seed;
    settings.loss = 0.3;
    settings.duplication = 0.3;
    settings.reordering = 0.3;
    cDatagramSwitch network(settings);
    winsock::SOCKET a = network.Open();
    winsock::SOCKET b = network.Open();
    // Port 0 is passed by reference; the sends below go to portB, so they rely on Bind writing
    // back the port it took.
    uint16_t portA = 0;
    uint16_t portB = 0;
    network.Bind(a, sockets_host::LoopbackAddress(1), portA);
    network.Bind(b, sockets_host::LoopbackAddress(1), portB);
    const uint8_t byte = 1;
    for (int i = 0; i < 50; ++i)
        network.Send(a, {sockets_host::LoopbackAddress(1)}, portB, &byte, 1);
    std::vector<SwitchFate> fates;
    for (const cSwitchRecord& record : network.Log())
        fates.push_back(record.fate);
    return fates;
}

}  // namespace

TEST(DatagramSwitch, TheSameSeedGivesTheSameFates)
{
    EXPECT_EQ(FatesOf(3), FatesOf(3));
    // A different seed must change at least one of the logged fates.
    EXPECT_NE(FatesOf(3), FatesOf(4));
}

TEST(DatagramSwitch, DelayHoldBackSizeLimitAndMissingReceivers)
{
    cSwitchSettings settings;
    settings.delay = 10;
    // With reordering at 1.0 the first send is logged HeldBack, and the checks below expect the
    // hold-back of 5 to be added to its delay.
    settings.reordering = 1.0;
    settings.holdBack = 5;
    settings.sizeLimit = 4;
    settings.clock = SwitchClock;
    gSwitchNow = 100;
    cDatagramSwitch network(settings);
    winsock::SOCKET a = network.Open();
    winsock::SOCKET b = network.Open();
    uint16_t portA = 0;
    uint16_t portB = 0;
    ASSERT_TRUE(network.Bind(a, sockets_host::LoopbackAddress(1), portA));
    ASSERT_TRUE(network.Bind(b, sockets_host::LoopbackAddress(1), portB));
    // Bind may write into its port argument, so a copy is passed to keep portB intact.
    uint16_t taken = portB;
    EXPECT_FALSE(network.Bind(network.Open(), sockets_host::LoopbackAddress(1), taken)) << "address and port taken";
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    network.Send(a, {sockets_host::LoopbackAddress(1)}, portB, bytes, 4);
    network.Send(a, {sockets_host::LoopbackAddress(1)}, portB, bytes, 5);
    network.Send(a, {sockets_host::LoopbackAddress(7)}, portB, bytes, 1);
    std::vector<cSwitchRecord> log = network.Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].fate, SwitchFate::HeldBack);
    EXPECT_EQ(log[1].fate, SwitchFate::TooLarge);
    EXPECT_EQ(log[2].fate, SwitchFate::NoReceiver);

    uint8_t buffer[8];
    uint32_t from = 0;
    uint16_t fromPort = 0;
    gSwitchNow = 114;
    EXPECT_FALSE(network.Readable(b)) << "due at 100 + 10 + 5";
    gSwitchNow = 115;
    ASSERT_TRUE(network.Readable(b));
    EXPECT_EQ(network.Receive(b, buffer, sizeof buffer, from, fromPort), 4);
    EXPECT_EQ(fromPort, portA);
    // Only the 4-byte datagram was ever queued, and receiving it leaves nothing in flight.
    EXPECT_EQ(network.InFlight(), 0);
}

TEST(DatagramSwitch, AnEmptyDatagramIsDeliveredEmpty)
{
    cDatagramSwitch network(cSwitchSettings{});
    winsock::SOCKET a = network.Open();
    winsock::SOCKET b = network.Open();
    uint16_t portA = 0;
    uint16_t portB = 0;
    ASSERT_TRUE(network.Bind(a, sockets_host::LoopbackAddress(1), portA));
    ASSERT_TRUE(network.Bind(b, sockets_host::LoopbackAddress(1), portB));
    // A null pointer with length 0 is a valid send of an empty datagram.
    network.Send(a, {sockets_host::LoopbackAddress(1)}, portB, nullptr, 0);
    // Prefilled with 9 so that any byte Receive wrote would show.
    uint8_t buffer[4] = {9, 9, 9, 9};
    uint32_t from = 0;
    uint16_t fromPort = 0;
    EXPECT_EQ(network.Receive(b, buffer, sizeof buffer, from, fromPort), 0);
    EXPECT_EQ(fromPort, portA);
    EXPECT_EQ(buffer[0], 9) << "nothing copied";
}
