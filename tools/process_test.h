#pragma once
// What the multi-process session tests share: each process pumps its machine until the step it
// waits for has happened, bounded in time, and names each step on standard error for the log.

#include "engine/core/messages/message_server.h"
#include "engine/net/transport/net_tuning.h"

#include <chrono>
#include <cstdint>
#include <functional>

// Milliseconds of the steady clock, as a scheduler's clock source.
uint64_t SteadyMilliseconds();

// Why a wait can no longer end well (null while it can).
using WaitEnd = std::function<const char*()>;

// Runs `pump`, then sleeps for `pause`, until `done` holds. Prints "<who>: <what>" and answers
// true; or answers false, printing "<who>: timed out waiting until <what>" after `limit` / `pause`
// turns, or "<who>: gave up waiting until <what>: <why>" as soon as `lost` gives a reason. The
// limit counts this process's turns, not the wall clock: on a loaded machine, where a 2 ms sleep
// can last a second, a process held back waits as many turns for its peers, held back as well.
bool PumpUntil(const char* who, const char* what, std::chrono::seconds limit, std::chrono::milliseconds pause,
               const std::function<bool()>& done, const std::function<void()>& pump, const WaitEnd& lost = {});

// Prints "<who>: <message> <reason>" for a network API message that ends a connection or a peer's
// (a failed connect, a disconnect, a peer that left), so that the log shows why.
void SayConnectionEnd(const char* who, const cMessage& message);

// Why a joiner's connection has ended, given which of the network API's messages have come
// (`seen` answers for a message code); null while it lasts. A joiner waiting on what its
// connection brings gives up at once instead of at its time limit.
const char* JoinerConnectionEnd(const std::function<bool(int32_t)>& seen);

// The stand-in setting ZARNITH_HOST_NET_CLOCK_DIVISOR (a whole number from 1 to 100, 1 unless
// set) runs the network layer's clock of a session test process at that fraction of real time:
// every time-out of the protocol lasts that many times as long, its liveness ones first (a silent
// peer's ping and the time its answer may take, a reliable packet's resends before it is given
// up), so that a peer that a starved machine holds back for seconds is not taken for gone. The
// workers' turns keep their real-time pace. A value out of range is reported and ignored. Call
// before any network thread starts; the game never reads the setting.
void SlowNetClockAsSet();

// The network tuning of every session test process: each step of the handshake may wait
// several seconds for its answer, since on a loaded machine a process can stall for that long;
// the network's clock as the stand-in setting above asks.
inline void TuneSessionTestProcess()
{
    NetTuning().HandshakeTimeout = 5000;
    SlowNetClockAsSet();
}

// The network tuning of a session test's host: a gone client's record lingers a tenth of a
// second instead of two before a polite stop can end. Its clients say goodbye before they end,
// or, through the game's session, end without a word and are found gone by an unanswered ping,
// asked after the default four seconds of silence and given as long for the answer: room for a
// process that a loaded machine holds back for seconds.
inline void TuneSessionTestHost()
{
    NetTuning().ServerDisconnectLinger = 100;
}
