#include "host/d3d9/d3d9_journal.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace d3d9_host {
namespace {

struct cJournal {
    std::mutex mutex;
    std::vector<cJournalEntry> entries;
    std::map<std::string, uint64_t> counts;
    std::vector<std::unique_ptr<cDrawSnapshot>> draws;
    uint64_t sequence = 0;
    FILE* file = nullptr;

    cJournal() { OpenFileFromEnvironment(); }
    ~cJournal() { CloseFile(); }

    void OpenFileFromEnvironment() {
        CloseFile();
        if (const char* path = std::getenv("ZARNITH_HOST_D3D9_JOURNAL"); path != nullptr && *path != 0) {
            file = std::fopen(path, "a");
        }
    }
    void CloseFile() {
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }
};

cJournal& TheJournal() {
    static cJournal journal;
    return journal;
}

}  // namespace

std::vector<cJournalEntry> Journal() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return journal.entries;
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
    return found == journal.counts.end() ? 0 : found->second;
}

size_t DrawCount() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return journal.draws.size();
}

cDrawSnapshot DrawSnapshot(size_t n) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return n < journal.draws.size() ? *journal.draws[n] : cDrawSnapshot{};
}

void ReopenJournalFile() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    journal.OpenFileFromEnvironment();
}

void ClearJournal() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    journal.entries.clear();
    journal.counts.clear();
    journal.draws.clear();
    journal.sequence = 0;
}

void RecordCall(const char* call, std::string arguments, bool foreign) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    cJournalEntry entry{++journal.sequence, call, std::move(arguments), std::this_thread::get_id(), foreign};
    ++journal.counts[entry.call];
    if (journal.file != nullptr) {
        std::ostringstream thread;
        thread << entry.thread;
        std::fprintf(journal.file, "%llu %s(%s) thread %s%s\n", static_cast<unsigned long long>(entry.sequence),
                     entry.call.c_str(), entry.arguments.c_str(), thread.str().c_str(), foreign ? " foreign" : "");
        std::fflush(journal.file);
    }
    journal.entries.push_back(std::move(entry));
}

void RecordDraw(const cDrawSnapshot& snapshot) {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    journal.draws.push_back(std::make_unique<cDrawSnapshot>(snapshot));
}

uint64_t LastSequence() {
    cJournal& journal = TheJournal();
    std::lock_guard lock(journal.mutex);
    return journal.sequence;
}

}  // namespace d3d9_host
