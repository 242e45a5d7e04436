#pragma once
// Online play of the game session manager through match-making: a search asks the match-making
// slave for lobbies, and the lobbies joined carry the game session, whose bytes travel over the
// network API that the slave drives (installed as the session network, session_network.h). The
// flow answers the front end's messages:
//   0  match-making is online: the invitation gate opens, since the game now takes invitations;
//   2  the lobby was made: the game session is hosted here, as on the LAN;
//   3  a lobby was joined: the game session is opened for joining its host, as a LAN join is;
//   16 a search finished: the lobbies found become the manager's search results;
//   18 an invitation: its lobby is joined, unless this machine is in it already.
// One flow a process; main thread only.

#include "engine/core/messages/message_server.h"

#include <cstdint>

class GameSessionManager;

class cMatchSessionFlow : public cObject {
    BRISOLT_CLASS(cMatchSessionFlow, cObject);

public:
    // Subscribes to the front end's messages.
    cMatchSessionFlow();
    ~cMatchSessionFlow() override;

    // The flow of this process; null while there is none.
    static cMatchSessionFlow* Active() { return s_active; }

    // A lobby for the players (public and reserved slots) through the slave; false unless the
    // slave started making one.
    bool CreateLobby(uint32_t capacity, uint32_t reserved);
    // A lobby search through the slave; false unless the slave started one.
    bool StartSearch();
    // Joins the lobby of the manager's search result; false unless the slave started the join.
    bool JoinResult(uint32_t result);

private:
    static void OnMatchMessage(cObject* receiver, const cMessage& message);
    void Subscribe(bool subscribe);

    static inline cMatchSessionFlow* s_active = nullptr;
};
