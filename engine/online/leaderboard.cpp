#include "engine/online/leaderboard.h"

#include "engine/core/reflection/attribute.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cLeaderboard);
BRISOLT_REGISTER_CLASS(cLeaderboard_Win32);

namespace {

bool IsAllowedColumnType(int32_t type)
{
    return type != 4 && type != 5;
}

}  // namespace

void cLeaderboard::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cLeaderboard::cLeaderboard()
{
    s_instance = this;
}

cLeaderboard::~cLeaderboard()
{
    if (s_instance == this)
        s_instance = nullptr;
}

int32_t cLeaderboard::RegisterLeaderboard(const LeaderboardDefinition& definition)
{
    if (FindLeaderboard(definition.key) != nullptr)
        return kKeyRegistered;
    if (definition.columns.empty() ||
        !std::ranges::all_of(definition.columns, [](const LeaderboardColumn& c) { return IsAllowedColumnType(c.type); }))
        return kInvalid;
    m_definitions.push_back(definition);
    return kDone;
}

const LeaderboardDefinition* cLeaderboard::FindLeaderboard(int32_t key) const
{
    const auto found = std::ranges::find(m_definitions, key, &LeaderboardDefinition::key);
    return found != m_definitions.end() ? &*found : nullptr;
}

int32_t cLeaderboard::StartWrite(const LeaderboardEntryList& entries)
{
    if (m_writing)
        return kBusy;
    if (entries.empty() ||
        std::ranges::any_of(entries, [](const auto& entry) { return entry == nullptr || entry->values.empty(); }))
        return kInvalid;
    m_entries = entries;
    m_writing = true;
    return PlatformStartWrite();
}

int32_t cLeaderboard::EndWrite()
{
    if (const int32_t error = PlatformWriteCheck(); error != kDone)
        return error;
    if (!m_writing)
        return kFailed;
    m_entries.clear();
    m_writing = false;
    return kDone;
}

void cLeaderboard::AddCallback(cLeaderboardCallback* listener)
{
    m_listeners.PushBack(cWPtr(listener));
}

void cLeaderboard::NotifyCallbacks(int32_t event, const OnlineEventArgument* argument)
{
    for (int32_t i = 0; i < m_listeners.Count(); ++i) {
        if (auto* listener = static_cast<cLeaderboardCallback*>(m_listeners[i].Get()))
            listener->OnLeaderboardEvent(event, argument);
    }
}

void cLeaderboard::OnWriteFinished(int32_t code)
{
    OnlineEventArgument argument;
    argument.presenceMask = OnlineEventArgument::kTruthGiven | (code != kDone ? OnlineEventArgument::kIntegerGiven : 0);
    argument.truth = code == kDone;
    argument.integer = code;
    NotifyCallbacks(kEventWriteFinished, &argument);
}
