/*
 * Keeps the listener list safe to change from inside a callback. Remove only flags matching
 * entries while a send runs, and Send counts its nesting depth. Entries are compacted only when no
 * send is in progress.
 */
#include "engine/platform/input/input_event.h"

void cInputListeners::Add(cObject* target, cInputCallback callback)
{
    // Duplicates are allowed; a target added twice is called twice.
    m_entries.PushBack({cWPtr(target), callback, false});
}

void cInputListeners::Remove(const cObject* target, cInputCallback callback)
{
    for (cEntry& entry : m_entries) {
        if (entry.target == target && entry.callback == callback)
            entry.removed = true;
    }
    // During a send, compacting would shift entries under the running loop.
    if (m_sending == 0)
        Compact();
}

void cInputListeners::Send(const cInputEvent& event)
{
    ++m_sending;
    // The count is taken once, so entries added by a callback during this send are first called by
    // the next send.
    const int32_t count = m_entries.Count();
    for (int32_t i = 0; i < count; ++i) {
        // Re-read each time: a callback may add listeners, which can move the storage.
        cEntry& entry = m_entries[i];
        if (entry.removed)
            continue;
        cObject* target = entry.target.Get();
        // The weak pointer is null once the target is destroyed; the entry is flagged and dropped
        // at the next compaction.
        if (target == nullptr) {
            entry.removed = true;
            continue;
        }
        entry.callback(target, event);
    }
    // Only the outermost send compacts.
    if (--m_sending == 0)
        Compact();
}

void cInputListeners::Compact()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries[i].removed)
            continue;
        if (kept != i)
            m_entries[kept] = m_entries[i];
        ++kept;
    }
    // Keeps the surviving entries in their original order.
    m_entries.SetCount(kept);
}
