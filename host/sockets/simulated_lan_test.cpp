/*
 * Pins the LAN rules under a fixed cLanSettings. A table of send targets checks which become
 * destinations and that every refusal sets an error; bind resolution and address-list parsing are
 * checked after it. ResetLan at the end returns later tests to the environment's settings.
 */
#include "host/sockets/simulated_lan.h"

#include "host/sockets/winsock.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts a in the first byte, matching the network order LoopbackAddress produces.
uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, 4);
    return address;
}

}  // namespace

TEST(SimulatedLan, NothingOutside127ReachesTheSystem)
{
    sockets_host::cLanSettings lan;
    lan.addresses = {sockets_host::LoopbackAddress(2)};
    lan.lan = {sockets_host::LoopbackAddress(1), sockets_host::LoopbackAddress(2), Address(192, 168, 0, 1)};
    sockets_host::SetLan(lan);
    struct Case {
        uint32_t to;
        bool broadcast;
        std::vector<uint32_t> expected;
        const char* why;
    };
    const Case cases[] = {
        {Address(127, 0, 0, 9), false, {Address(127, 0, 0, 9)}, "loopback passes"},
        {Address(127, 255, 255, 255), false, {Address(127, 255, 255, 255)}, "inside 127/8"},
        {Address(10, 0, 0, 1), false, {}, "private network refused"},
        {Address(128, 0, 0, 1), true, {}, "next to 127/8 refused"},
        {Address(0, 0, 0, 0), false, {}, "zero refused"},
        {winsock::INADDR_BROADCAST, false, {}, "broadcast without permission"},
        {winsock::INADDR_BROADCAST, true, {Address(127, 0, 0, 1), Address(127, 0, 0, 2)},
         "broadcast becomes the LAN's loopback addresses, never the LAN entry outside 127/8"},
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(sockets_host::SendDestinations(c.to, c.broadcast, error), c.expected) << c.why;
        // An empty destination list must come with a non-zero error, and a non-empty one with
        // none.
        EXPECT_EQ(error != 0, c.expected.empty()) << c.why;
    }
    int error = 0;
    // Address 0 is INADDR_ANY.
    EXPECT_EQ(sockets_host::BindAddress(0, error), Address(127, 0, 0, 2)) << "any binds the first own address";
    EXPECT_EQ(sockets_host::BindAddress(Address(192, 168, 0, 1), error), 0u);
    EXPECT_NE(error, 0);
    EXPECT_EQ(sockets_host::ParseAddressList("127.0.0.2, 127.0.0.3,bad,300.1.1.1,127.0.0.4"),
              (std::vector<uint32_t>{Address(127, 0, 0, 2), Address(127, 0, 0, 3), Address(127, 0, 0, 4)}))
        << "entries that are not dotted addresses are skipped";
    sockets_host::ResetLan();
}
