#pragma once
// Game messages: small records that producers post into one pending list per message type and
// that the type's consumer drains once per tick. A producer never calls the consumer.
//
// Pending list: the shared messages of one type, created empty by its getter on first use and
// kept for the rest of the run. Posting appends. A `MessageQueue` handle drains a snapshot of
// the list taken when it was opened: each pop takes the snapshot's first message, removes it from
// the pending list too, and moves the last element into the freed place in both, so after the
// first message the order is last-to-first (A, B, C drain as A, C, B). Messages posted while a
// handle drains go into the pending list only and are seen by the next handle.
// Main thread only; no locks.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Base of every game message; its only operation is the virtual destructor.
class GameMessage {
public:
    virtual ~GameMessage() = default;
};

template <class T>
using PendingList = std::vector<std::shared_ptr<T>>;

// Appends a message to its pending list; an empty pointer is refused (false).
template <class T>
bool PostMessage(PendingList<T>& list, std::shared_ptr<T> message)
{
    if (!message)
        return false;
    list.push_back(std::move(message));
    return true;
}

template <class T>
class MessageQueue {
public:
    explicit MessageQueue(PendingList<T>& list) : m_list(&list), m_snapshot(list) {}

    bool Post(std::shared_ptr<T> message) { return PostMessage(*m_list, std::move(message)); }
    bool Empty() const { return m_snapshot.empty(); }

    // The snapshot's first message, removed from the snapshot and the pending list; empty when
    // the snapshot is.
    std::shared_ptr<T> Pop()
    {
        if (m_snapshot.empty())
            return nullptr;
        std::shared_ptr<T> message = std::move(m_snapshot.front());
        m_snapshot.front() = std::move(m_snapshot.back());
        m_snapshot.pop_back();
        const auto pending = std::find(m_list->begin(), m_list->end(), message);
        if (pending != m_list->end()) {
            *pending = std::move(m_list->back());
            m_list->pop_back();
        }
        return message;
    }

private:
    PendingList<T>* m_list;
    PendingList<T> m_snapshot;
};
