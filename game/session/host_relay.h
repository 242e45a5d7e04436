#pragma once
// Received session bytes, from whatever link carries them, into the session. A joining machine
// sends every session message to the host; the host handles what addresses its own endpoints or
// the sender's, and passes the bytes on unchanged so that each machine gets what a full mesh
// would deliver: what addresses a third machine's endpoints goes to that machine, and what
// addresses the sender's own endpoints goes to every other machine as well. Messages for the
// host's endpoints are never passed on, so a joining machine hears about the host's endpoints
// only from the host.

#include <cstddef>
#include <cstdint>

class SessionConnection;
class SessionManager;

// On the host, passes the bytes received on `from` on to the machines they are for; nothing on
// a joining machine, from a machine that has not joined, or for bytes too short to name an
// addressee.
void RelayOnHost(SessionManager& manager, const SessionConnection& from, const uint8_t* bytes, std::size_t size);

// One session message received on `connection`: relayed when this machine hosts, then handed to
// the peers listening on the connection.
void ReceiveSessionBytes(SessionManager& manager, SessionConnection& connection, const uint8_t* bytes,
                         std::size_t size);
