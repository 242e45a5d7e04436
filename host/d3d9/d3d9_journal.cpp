/*
 * Keeps one journal, built on first use: a bounded deque of call entries, counters per call name,
 * and a ring of reusable draw snapshots, all behind one mutex. Each entry can also be mirrored as
 * a line to a file named by the environment. RecordCall and RecordDraw add only while recording is
 * on, and the query functions return copies taken under the lock. Opening a file turns recording
 * on. ClearJournal and StopJournal both reset the counters and the sequence; StopJournal also
 * frees the snapshots and keeps recording only while a file is open.
 */
#include "host/d3d9/d3d9_journal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace d3d9_host {
namespace {

struct cJournal {
    std::mutex mutex;
    // Being atomic lets IsJournalRecording read it without taking the mutex.
    std::atomic<bool> recording{false};   // changed under mutex
    std::deque<cJournalEntry> entries;    // the last kKeptEntries
    std::map<std::string, uint64_t> counts;
    // Draw n lives at n % kKeptDraws while it is among the last kKeptDraws; the snapshots are
    // made once and reused.
    std::vector<std::unique_ptr<cDrawSnapshot>> draws;
    // This counts every draw since the last clear, not only the kept ones; DrawSnapshot uses it to
    // tell which slots are still valid.
    size_t drawCount = 0;
    uint64_t sequence = 0;
    FILE* file = nullptr;

    cJournal() { OpenFileFromEnvironment(); }
    ~cJournal() { CloseFile(); }

    void OpenFileFromEnvironment() {
        CloseFile();
        // An unset or empty variable opens no file, and a file that fails to open does not start
        // recording. Recording that is already on is never switched off here.
        if (const char* path = std::getenv("ZARNITH_HOST_D3D9_JOURNAL"); path != nullptr && *path != 0) {
            file = std::fopen(path, "a");
        }
        if (file != nullptr) {
            recording = true;
        }
    }
    void CloseFile() {
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }
    void Clear() {
        entries.clear();
        counts.clear();
        drawCount = 0;
        sequence = 0;
    }
    void WriteLine(const cJournalEntry& entry) {
        std::ostringstream thread;
        thread << entry.thread;
        // Each entry becomes a line such as "5 SetRenderState(7, 1) thread <id>", followed by "
        // foreign" when set. Flushing after every line keeps the file complete up to the last
        // call.
        std::fprintf(file, "%llu %s(%s) thread %s%s\n", static_cast<unsigned long long>(entry.sequence),
                     entry.call.c_str(), entry.arguments.c_str(), thread.str().c_str(),
                     entry.foreign ? " foreign" : "");
        std::fflush(file);
    }
};

cJournal& TheJournal() {
    // The journal is a function-local static, so the environment is first read on the first
    // journal call.
    static cJournal journal;
    return journal;
}

}  // namespace

std::vector<cJournalEntry> Journal() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return {journal.entries.begin(), journal.entries.end()};
}

std::vector<cJournalEntry> JournalOf(const std::string& call) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    std::vector<cJournalEntry> found;
    for (const cJournalEntry& entry : journal.entries) {
        if (entry.call == call) {
            found.push_back(entry);
        }
    }
    return found;
}

uint64_t CallCount(const std::string& call) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    auto found = journal.counts.find(call);
    // A call name never recorded gives 0.
    return found == journal.counts.end() ? 0 : found->second;
}

size_t DrawCount() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return journal.drawCount;
}

cDrawSnapshot DrawSnapshot(size_t n) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    // Example: with drawCount 1500, n from 476 to 1499 is kept (1500 - 476 = 1024), n 475 has been
    // overwritten, and n 1500 has not been made yet.
    const bool kept = n < journal.drawCount && journal.drawCount - n <= kKeptDraws;
    return kept ? *journal.draws[n % kKeptDraws] : cDrawSnapshot{};
}

void ReopenJournalFile() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    journal.OpenFileFromEnvironment();
}

void ClearJournal() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    journal.Clear();
    journal.recording = true;
}

void StopJournal() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    journal.Clear();
    journal.draws.clear();
    journal.recording = journal.file != nullptr;
}

bool IsJournalRecording() { return TheJournal().recording.load(std::memory_order_relaxed); }

void RecordCall(const char* call, std::string arguments, bool foreign) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    if (!journal.recording) {
        return;
    }
    // The sequence advances only for calls that are recorded, so the first call after a clear gets
    // 1.
    cJournalEntry entry{++journal.sequence, call, std::move(arguments), std::this_thread::get_id(), foreign};
    // The counters are keyed by name and never trimmed, so they keep counting after old entries
    // are dropped.
    ++journal.counts[entry.call];
    if (journal.file != nullptr) {
        journal.WriteLine(entry);
    }
    // When full, the oldest entry is dropped, keeping memory bounded; the file already holds its
    // line.
    if (journal.entries.size() == kKeptEntries) {
        journal.entries.pop_front();
    }
    journal.entries.push_back(std::move(entry));
}

void RecordDraw(const cDrawSnapshot& snapshot) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    if (!journal.recording) {
        return;
    }
    // Slots are used in order. place equals draws.size() only while the ring first fills up; after
    // that, each slot's snapshot is overwritten in place rather than allocated again.
    const size_t place = journal.drawCount++ % kKeptDraws;
    if (place == journal.draws.size()) {
        journal.draws.push_back(std::make_unique<cDrawSnapshot>(snapshot));
    } else {
        *journal.draws[place] = snapshot;
    }
}

uint64_t LastSequence() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return journal.sequence;
}

}  // namespace d3d9_host
