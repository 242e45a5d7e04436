/*
 * Records command names with the issuing thread's id between Start and Stop, and can also copy
 * each payload. One mutex guards the entries. Entries and Commands hand out copies, so readers
 * never share the live list.
 */
#include "engine/render/queue/queue_journal.h"

#include "host/win32/threads.h"

void cRIQueueJournal::Start(bool payloads)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
    m_payloads = payloads;
    // The flag is set after the clear under the lock, so no entry from an earlier run survives.
    m_recording.store(true, std::memory_order_relaxed);
}

void cRIQueueJournal::Stop()
{
    m_recording.store(false, std::memory_order_relaxed);
}

void cRIQueueJournal::Record(const char* command, const void* payload, std::size_t bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The check is made under the lock, so a Record racing with Start lands either before the
    // clear or in the new run.
    if (!IsRecording())
        return;
    Entry& entry = m_entries.emplace_back(Entry{command, GetCurrentThreadId(), {}});
    if (m_payloads) {
        const auto* first = static_cast<const uint8_t*>(payload);
        // Payload bytes are copied only when Start asked for them; otherwise each entry has an
        // empty payload.
        entry.payload.assign(first, first + bytes);
    }
}

std::vector<cRIQueueJournal::Entry> cRIQueueJournal::Entries() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
}

std::vector<std::string> cRIQueueJournal::Commands() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        names.push_back(entry.command);
    return names;
}
