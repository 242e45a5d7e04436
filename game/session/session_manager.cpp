/*
 * Creates and releases the manager's single session. A second create fails until the current
 * session is released.
 */
#include "game/session/session_manager.h"

bool SessionManager::CreateSession(const PeerSessionSettings& settings, uint32_t closeValue,
                                   std::shared_ptr<PeerSessionListener> listener)
{
    if (CurrentSession)
        return false;
    CurrentSession = std::make_shared<PeerSession>(*this, settings, closeValue, std::move(listener));
    return true;
}

void SessionManager::ReleaseSession(const PeerSession* session)
{
    // A pointer to an already replaced session leaves the current one untouched.
    if (CurrentSession.get() == session)
        CurrentSession.reset();
}
