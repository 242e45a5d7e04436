/*
 * Tests the Steam id validity rules and the command-line join parser. Each table case builds an
 * argument list with Arguments, runs FindCommandLineJoin and checks which target, if any, came
 * back, with the case text as the failure message. Id packs universe, type, instance and account
 * into the layout the two constants use.
 */
#include "engine/online/steam/command_line_join.h"

#include "engine/online/steam/steam_id.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

constexpr uint64_t kIndividual = 0x0110000100000001ull;   // universe 1, type 1, instance 1, account 1
constexpr uint64_t kLobby = 0x0186000000001234ull;        // universe 1, type 8 (chat), lobby instance flag

cArray<cString> Arguments(std::initializer_list<const char*> texts)
{
    cArray<cString> arguments;
    for (const char* text : texts)
        arguments.PushBack(cString(text));
    return arguments;
}

// Universe goes in bits 56 and up, type in 52 to 55, instance in 32 to 51 and account in the low
// 32; fields are not masked, so each must fit its width. Id(1, 1, 1, 1) equals kIndividual.
uint64_t Id(uint32_t universe, uint32_t type, uint32_t instance, uint32_t account)
{
    return uint64_t{universe} << 56 | uint64_t{type} << 52 | uint64_t{instance} << 32 | account;
}

TEST(SteamId, EachRuleAtItsBound)
{
    // Most rules are tried on both sides of their bound, so a check that is off by one fails a
    // case.
    const struct {
        uint64_t id;
        bool valid;
        const char* why;
    } cases[] = {
        {Id(1, 1, 1, 1), true, "an individual account"},
        {Id(0, 1, 1, 1), false, "universe 0"},
        {Id(5, 1, 1, 1), true, "universe 5"},
        {Id(6, 1, 1, 1), false, "universe 6"},
        {Id(1, 0, 0, 1), false, "account type 0"},
        {Id(1, 10, 0, 1), true, "account type 10"},
        {Id(1, 11, 0, 1), false, "account type 11"},
        {Id(1, 1, 1, 0), false, "an individual needs an account number"},
        {Id(1, 1, 4, 1), true, "an individual's instance 4"},
        {Id(1, 1, 5, 1), false, "an individual's instance 5"},
        {Id(1, 7, 0, 1), true, "a clan"},
        {Id(1, 7, 1, 1), false, "a clan's instance must be 0"},
        {Id(1, 7, 0, 0), false, "a clan needs an account number"},
        {Id(1, 3, 7, 1), true, "a game server, any instance"},
        {Id(1, 3, 0, 0), false, "a game server needs an account number"},
        {Id(1, 8, 0x40000, 0), true, "a chat lobby: no further rule"},
        {0, false, "zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidSteamId(c.id), c.valid) << c.why;
}

TEST(CommandLineJoin, ConnectNeedsAnIPv4AddressWithAPort)
{
    const struct {
        const char* address;
        bool pinged;
    } cases[] = {
        {"127.0.0.2:27015", true},  {"255.255.255.255:65535", true}, {"0.0.0.0:0", true},
        {"256.0.0.1:27015", false}, {"127.0.0.1", false},            {"127.0.0.1:", false},
        {"127.0.0.1:65536", false}, {"127.0.0.1:27015x", false},     {"127.0.0.1:27015 ", false},
        {"127.0.0:27015", false},   {"127..0.1:27015", false},       {"1.2.3.4.5:1", false},
        {"-1.0.0.1:1", false},      {"99999999999999999999.0.0.1:1", false},
    };
    for (const auto& c : cases) {
        const CommandLineJoin join = FindCommandLineJoin(Arguments({"zarnith", "+connect", c.address}));
        EXPECT_EQ(join.server.has_value(), c.pinged) << c.address;
        // A connect pair, parsed or not, never sets a lobby.
        EXPECT_EQ(join.lobbyId, 0u) << c.address;
    }
    // With no program name first, the pair at index 0 is still read.
    const CommandLineJoin join = FindCommandLineJoin(Arguments({"+connect", "10.1.2.3:27016"}));
    ASSERT_TRUE(join.server);
    EXPECT_EQ(join.server->ip, 10u | 1u << 8 | 2u << 16 | 3u << 24) << "the first number in the lowest byte";
    EXPECT_EQ(join.server->port, 27016);
}

TEST(CommandLineJoin, ConnectLobbyNeedsAValidDecimalSteamId)
{
    const std::string lobby = std::to_string(kLobby);
    const struct {
        std::string value;
        uint64_t invitation;
        const char* why;
    } cases[] = {
        {lobby, kLobby, "a lobby"},
        {std::to_string(kIndividual), kIndividual, "any valid Steam id"},
        {"0", 0, "zero is no Steam id"},
        {std::to_string(Id(1, 11, 0, 1)), 0, "an invalid account type"},
        {"18446744073709551616", 0, "past 64 bits"},
        {"99999999999999999999999", 0, "far past 64 bits"},
        {lobby + "x", 0, "trailing text"},
        {"-" + lobby, 0, "a sign"},
        {"", 0, "empty"},
    };
    for (const auto& c : cases) {
        const CommandLineJoin join = FindCommandLineJoin(Arguments({"+connect_lobby", c.value.c_str()}));
        EXPECT_EQ(join.lobbyId, c.invitation) << c.why;
        EXPECT_FALSE(join.server) << c.why;
    }
}

TEST(CommandLineJoin, TheWalkTakesTheFirstValidPairAndNeverReadsPastTheEnd)
{
    const std::string lobby = std::to_string(kLobby);
    const std::string other = std::to_string(kIndividual);
    EXPECT_EQ(FindCommandLineJoin(Arguments({"+connect_lobby", lobby.c_str(), "+connect_lobby", other.c_str()})).lobbyId, kLobby)
        << "two pairs: the first";
    // An invalid first lobby does not end the walk, so the second pair supplies the id.
    EXPECT_EQ(FindCommandLineJoin(Arguments({"+connect_lobby", "0", "+connect_lobby", other.c_str()})).lobbyId, kIndividual)
        << "an invalid first pair: the walk goes on";
    EXPECT_EQ(FindCommandLineJoin(Arguments({"-x", "+connect_lobby"})).lobbyId, 0u) << "last argument";
    EXPECT_FALSE(FindCommandLineJoin(Arguments({"+connect"})).server) << "last argument";
    EXPECT_FALSE(FindCommandLineJoin(Arguments({})).server);
    // Once the connect pair parses the walk returns, so the later lobby pair is never read and
    // lobbyId stays 0.
    const CommandLineJoin both = FindCommandLineJoin(Arguments({"+connect", "127.0.0.2:1", "+connect_lobby", lobby.c_str()}));
    EXPECT_TRUE(both.server) << "the server came first";
    EXPECT_EQ(both.lobbyId, 0u);
}

}
