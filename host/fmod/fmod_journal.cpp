/*
 * Keeps one shared record, reached through State(), of whether calls are journaled, the formatted
 * call entries, and per-method queues of forced results. EnterCall in the header formats each call
 * through the AppendArgument overloads, appends the entry, then asks TakeForcedResult for an
 * answer. Tests switch the journal on, queue results with ForceResult, and afterwards read or
 * clear the entries.
 */
#include "host/fmod/fmod_journal.h"

#include "host/fmod/fmod_host.h"

#include <cstdio>
#include <map>
#include <vector>

namespace fmod_host {

namespace {

// One pending forced result; callsLeft drops by one on each call of its method, and the result
// fires when it reaches zero.
struct cForced {
    int32_t callsLeft;    // 1: the next call
    FMOD_RESULT result;
};

struct cJournal {
    bool enabled = false;
    std::vector<std::string> entries;
    // Keyed by method name; a method whose entries are all spent is erased, so an empty map means
    // nothing is forced, and EnterCall uses that to skip the lookup.
    std::map<std::string, std::vector<cForced>> forced;
};

cJournal& State()
{
    static cJournal journal;
    return journal;
}

}  // namespace

bool JournalEnabled()
{
    return State().enabled;
}

bool HasForcedResults()
{
    return !State().forced.empty();
}

void AppendToJournal(std::string entry)
{
    State().entries.push_back(std::move(entry));
}

std::optional<FMOD_RESULT> TakeForcedResult(const char* method)
{
    auto found = State().forced.find(method);
    if (found == State().forced.end())
        return std::nullopt;
    std::optional<FMOD_RESULT> result;
    std::vector<cForced>& pending = found->second;
    // Every pending entry of the method counts the call, not just the first. For example, entries
    // queued with n = 2 and n = 3 fire on the second and third calls. When two reach zero on the
    // same call, the later one's result is returned.
    for (size_t i = 0; i < pending.size();) {
        if (--pending[i].callsLeft == 0) {
            result = pending[i].result;
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Dropping the drained key keeps HasForcedResults false once no results remain.
    if (pending.empty())
        State().forced.erase(found);
    return result;
}

void ClearForcedResults()
{
    State().forced.clear();
}

void AppendArgument(std::string& out, int32_t value)
{
    out += std::to_string(value);
}

void AppendArgument(std::string& out, uint32_t value)
{
    out += std::to_string(value);
}

void AppendArgument(std::string& out, float value)
{
    char text[32];
    // %g prints the shortest form, for example 0.5 as 0.5 and 1e-7 as 1e-07.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    out += text;
}

void AppendArgument(std::string& out, bool value)
{
    out += value ? "true" : "false";
}

void AppendArgument(std::string& out, const char* text)
{
    if (text == nullptr) {
        out += "null";
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

void AppendArgument(std::string& out, const FMOD_VECTOR* vector)
{
    if (vector == nullptr) {
        out += "null";
        return;
    }
    out += '(';
    AppendArgument(out, vector->x);
    out += ' ';
    AppendArgument(out, vector->y);
    out += ' ';
    AppendArgument(out, vector->z);
    out += ')';
}

// Any address is written as ptr, so entries match from run to run.
void AppendArgument(std::string& out, const void* pointer)
{
    out += pointer == nullptr ? "null" : "ptr";
}

void SetJournalEnabled(bool on)
{
    State().enabled = on;
}

const std::vector<std::string>& Journal()
{
    return State().entries;
}

void ClearJournal()
{
    State().entries.clear();
}

void ForceResult(const char* method, int32_t n, FMOD_RESULT result)
{
    // n below 1 is ignored because a decrement from 0 or less would not land on zero.
    if (n >= 1)
        State().forced[method].push_back({n, result});
}

}  // namespace fmod_host
