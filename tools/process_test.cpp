/*
 * Provides the helpers that the multi-process session tests share: a steady millisecond clock for
 * schedulers, an optional slowed network clock chosen by an environment variable, a bounded wait
 * loop that pumps and sleeps, and log lines that say why a connection ended. SlowNetClockAsSet
 * stores the divisor in g_clockDivisor and installs SlowNetClock through SetNetClock, so the
 * network layer's reads of its clock then depend on that stored value. PumpUntil ties a caller's
 * pump to its done and lost callbacks.
 */
#include "tools/process_test.h"

#include "engine/core/app/synchronised_clock.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/net/api/net_api.h"
#include "engine/net/transport/net_clock.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr const char* kClockDivisorSetting = "ZARNITH_HOST_NET_CLOCK_DIVISOR";
constexpr unsigned long kLargestClockDivisor = 100;
// Starts at 1, so SlowNetClock would pass real time through; only SlowNetClockAsSet changes it.
uint64_t g_clockDivisor = 1;

uint64_t SlowNetClock()
{
    // Integer division: with divisor 4, a synchronised time of 10003 reads as 2500, so every
    // interval the network measures lasts four times as long in real time.
    return GetSynchronisedTime() / g_clockDivisor;
}

}  // namespace

uint64_t SteadyMilliseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void SlowNetClockAsSet()
{
    const char* value = std::getenv(kClockDivisorSetting);
    // An unset or empty variable leaves both the divisor and the network clock as they are.
    if (value == nullptr || *value == '\0')
        return;
    char* end = nullptr;
    const unsigned long divisor = std::strtoul(value, &end, 10);
    // end stops at the first character strtoul could not parse, so "3x" fails on 'x' and "abc"
    // fails because end stays at its first character; 0 fails the range test.
    if (*end != '\0' || divisor < 1 || divisor > kLargestClockDivisor) {
        std::fprintf(stderr, "%s: not a whole number from 1 to %lu: %s; the network keeps real time\n",
                     kClockDivisorSetting, kLargestClockDivisor, value);
        return;
    }
    g_clockDivisor = divisor;
    // A divisor of 1 keeps the network's own clock instead of installing a wrapper that divides by
    // one.
    if (divisor > 1)
        SetNetClock(&SlowNetClock);
}

bool PumpUntil(const char* who, const char* what, std::chrono::seconds limit, std::chrono::milliseconds pause,
               const std::function<bool()>& done, const std::function<void()>& pump, const WaitEnd& lost)
{
    // With the session tests' 30 s limit and 2 ms pause this is 15000 turns.
    const auto turns = std::chrono::duration_cast<std::chrono::milliseconds>(limit) / pause;
    // done is tested before each turn, so a condition that already holds returns true without
    // pumping; a timeout comes only after `turns` pumps.
    for (auto turn = turns; !done(); --turn) {
        if (turn <= 0) {
            std::fprintf(stderr, "%s: timed out waiting until %s\n", who, what);
            return false;
        }
        // An empty lost callback skips this test; a non-null reason ends the wait before this
        // turn's pump.
        if (const char* why = lost ? lost() : nullptr) {
            std::fprintf(stderr, "%s: gave up waiting until %s: %s\n", who, what, why);
            return false;
        }
        pump();
        std::this_thread::sleep_for(pause);
    }
    std::fprintf(stderr, "%s: %s\n", who, what);
    return true;
}

void SayConnectionEnd(const char* who, const cMessage& message)
{
    const char* what = message.type.b == cNetAPI::NET_CONNECT_FAILED ? "connect failed"
                       : message.type.b == cNetAPI::NET_DISCONNECTED ? "disconnected"
                       : message.type.b == cNetAPI::NET_PEER_LEFT    ? "peer left"
                                                                     : nullptr;
    const auto* payload = static_cast<const cVariantStack*>(message.payload.Get());
    if (what == nullptr || payload == nullptr || payload->Count() == 0)
        return;
    // For a peer that left, the reason is read from payload index 1; for the other two messages
    // from index 0.
    const int32_t at = message.type.b == cNetAPI::NET_PEER_LEFT ? 1 : 0;
    // The type is compared by the address of the shared Int type record; any other type at that
    // index prints nothing.
    if (at >= payload->Count() || &payload->TypeAt(at) != &ValueType(eValueType::Int))
        return;
    cString reason;
    cNetAPI::GetReasonName(reason, *static_cast<const int32_t*>(payload->ValueAt(at)));
    std::fprintf(stderr, "%s: %s: %s\n", who, what, reason.CStr());
}

const char* JoinerConnectionEnd(const std::function<bool(int32_t)>& seen)
{
    // The first matching message wins, so a client that both disconnected and stopped reports the
    // disconnect.
    if (seen(cNetAPI::NET_CONNECT_FAILED))
        return "the connection failed";
    if (seen(cNetAPI::NET_DISCONNECTED))
        return "the connection ended";
    if (seen(cNetAPI::NET_CLIENT_STOPPED))
        return "the client stopped";
    return nullptr;
}
