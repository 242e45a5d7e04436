#pragma once
// Received session bytes, from whatever link carries them, into the session. A joining machine
// sends every session message to the host; the host handles what addresses its own endpoints or
// the sender's, and passes the bytes on unchanged so that each machine gets what a full mesh
// would deliver: what addresses a third machine's endpoints goes to that machine, and what
// addresses the sender's own endpoints goes to every other machine as well. Messages for the
// host's endpoints are never passed on, so a joining machine hears about the host's endpoints
// only from the host. A message goes on, on every machine, only on the kind of connection that
// its type travels on.

#include <cstddef>
#include <cstdint>

class SessionConnection;
class SessionManager;

// On the host, passes the bytes received on `from` on to the machines they are for; nothing on
// a joining machine, from a machine that has not joined, or for bytes too short to name an
// addressee.
void RelayOnHost(SessionManager& manager, const SessionConnection& from, const uint8_t* bytes, std::size_t size);

// Whether the bytes came on the kind of connection that their message travels on: the kind of
// its type's send mode for the addressee (message_routing.h), so that only car samples come on
// the unreliable connections. True for a message too short to name an addressee, or for one this
// machine does not know (a player that has just left): no endpoint takes it.
bool OnItsConnectionKind(const SessionManager& manager, const SessionConnection& connection, const uint8_t* bytes,
                         std::size_t size);

// One session message received on `connection`: dropped, and false returned, when it did not come
// on the kind of connection that it travels on (the unreliable connections have no sequences, so
// anyone who can send with a machine's address can put a message on them); otherwise relayed when
// this machine hosts, then handed to the peers listening on the connection, and true.
bool ReceiveSessionBytes(SessionManager& manager, SessionConnection& connection, const uint8_t* bytes,
                         std::size_t size);
