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

// The network tuning of every session test process: each step of the handshake may wait
// several seconds for its answer, since on a loaded machine a process can stall for that long.
inline void TuneSessionTestProcess()
{
    NetTuning().HandshakeTimeout = 5000;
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
