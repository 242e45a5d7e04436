#pragma once
// The game's check of the match-making service at start-up: once the current profile's data
// has loaded, the front end is initialised for it (message 0, "match-making online" in the run
// report) and terminated again (message 1, "match-making closed"), so that a session started
// later begins from a closed service. Once per run. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/messages/message_server.h"

#include <cstdint>

class MatchMakingCheck : public cObject {
    BRISOLT_CLASS(MatchMakingCheck, cObject);

public:
    ~MatchMakingCheck() override;

    // Nothing after the first call or without a match-making front end.
    void Start(int32_t profileIndex);
    bool Running() const { return m_running; }

private:
    static void OnMatchMessage(cObject* receiver, const cMessage& message);
    void Subscribe(bool subscribe);

    bool m_started = false;
    bool m_running = false;
};
