#pragma once
// The render command queue's journal: while recording, every enqueue adds the command's name
// and the queuing thread (and, when asked, a copy of the payload record's bytes), so that tests
// assert "queues X, then Y" without a device. Off by default; off, an enqueue only reads one flag.
//
// Entries of one thread are in that thread's queue order; concurrent producers' entries
// interleave in the order they were recorded, which is their publishing order. Recording takes
// a lock: it is a diagnostic, not for timed runs.

#include "host/win32/win32_types.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class cRIQueueJournal {
public:
    struct Entry {
        std::string command;
        DWORD thread;                   // GetCurrentThreadId of the producer
        std::vector<uint8_t> payload;   // the record's bytes, when payloads are recorded

        // The recorded record read back as a plain record type; zeros where bytes are missing.
        template <typename Record>
        Record PayloadAs() const
        {
            static_assert(std::is_trivially_copyable_v<Record>);
            Record record{};
            std::memcpy(&record, payload.data(), payload.size() < sizeof record ? payload.size() : sizeof record);
            return record;
        }
    };

    // Starts recording from an empty journal; with `payloads`, entries keep the record bytes.
    void Start(bool payloads = false);
    // Stops recording; the entries stay.
    void Stop();
    bool IsRecording() const { return m_recording.load(std::memory_order_relaxed); }

    void Record(const char* command, const void* payload, std::size_t bytes);

    std::vector<Entry> Entries() const;
    // The recorded command names, in order.
    std::vector<std::string> Commands() const;

private:
    std::atomic<bool> m_recording{false};
    bool m_payloads = false;                // under m_lock
    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;           // under m_lock
};
