/*
 * Keeps a connection's listener list and hands received bytes to it. Losing the last listener
 * closes the connection, and Close runs OnClose once, because the state stays closed afterwards.
 */
#include "game/session/session_connection.h"

#include "game/app/unordered_removal.h"

#include <algorithm>

void SessionConnection::AddListener(NetDataListener* listener)
{
    if (!HasListener(listener))
        m_listeners.push_back(listener);
}

void SessionConnection::RemoveListener(NetDataListener* listener)
{
    // Only an actual removal can close the link, so removing an unknown listener leaves it open.
    if (RemoveFirstUnordered(m_listeners, listener) && m_listeners.empty())
        Close();
}

bool SessionConnection::HasListener(const NetDataListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void SessionConnection::Receive(const uint8_t* bytes, std::size_t size)
{
    // Iterates a copy because OnData may add or remove listeners, which would invalidate iterators
    // into m_listeners.
    const std::vector<NetDataListener*> listeners = m_listeners;
    for (NetDataListener* listener : listeners) {
        if (HasListener(listener))
            listener->OnData(this, bytes, size);
    }
}

void SessionConnection::Close()
{
    if (m_state == kClosedState)
        return;
    m_state = kClosedState;
    OnClose();
}
