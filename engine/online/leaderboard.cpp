/*
 * Keeps the registered board definitions, the one running write, the one set query and the
 * listeners, while a subclass's Platform* hooks do the platform work. StartWrite and StartRead
 * validate the request, store it, then hand off to the platform, and Update drives both each
 * frame. The platform reports completion through OnWriteFinished or OnReadFinished, which record
 * the code and notify listeners. A write ends only at EndWrite and a query only at ResetQuery.
 */
#include "engine/online/leaderboard.h"

#include "engine/core/reflection/attribute.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cLeaderboard);

const LeaderboardColumn* LeaderboardDefinition::Column(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(columns.size()) ? &columns[std::size_t(index)] : nullptr;
}

void cLeaderboard::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cLeaderboard::cLeaderboard()
{
    // The newest instance becomes the current one. The destructor clears it only while it still
    // points here, so destroying an older instance leaves a newer one reachable.
    s_instance = this;
}

cLeaderboard::~cLeaderboard()
{
    if (s_instance == this)
        s_instance = nullptr;
}

int32_t cLeaderboard::RegisterLeaderboard(const LeaderboardDefinition& definition)
{
    // The duplicate check comes first, so a repeated key returns 8 even when its columns are also
    // invalid.
    if (FindLeaderboard(definition.key) != nullptr)
        return kKeyRegistered;
    if (definition.columns.empty() ||
        !std::ranges::all_of(definition.columns, [](const LeaderboardColumn& c) { return IsLeaderboardColumnType(c.type); }))
        return kInvalid;
    m_definitions.push_back(definition);
    return kDone;
}

const LeaderboardDefinition* cLeaderboard::FindLeaderboard(int32_t key) const
{
    const auto found = std::ranges::find(m_definitions, key, &LeaderboardDefinition::key);
    return found != m_definitions.end() ? &*found : nullptr;
}

int32_t cLeaderboard::StartWrite(const LeaderboardWriteRequest& request)
{
    if (m_writing)
        return kBusy;
    if (request.empty() || std::ranges::any_of(request, [](const LeaderboardUserEntry& group) { return group.entries.empty(); }))
        return kInvalid;
    // m_writing is set before the platform is asked and stays set whatever it answers, until
    // EndWrite clears it.
    m_request = request;
    m_writing = true;
    return PlatformStartWrite();
}

int32_t cLeaderboard::EndWrite()
{
    // A platform error returns before anything is cleared, so the write stays in progress and the
    // request stays kept.
    if (const int32_t error = PlatformWriteCheck(); error != kDone)
        return error;
    if (!m_writing)
        return kFailed;
    m_request.clear();
    m_writing = false;
    return kDone;
}

int32_t cLeaderboard::StartRead(int32_t key, int32_t kind, int32_t start, int32_t count,
                                const std::vector<LeaderboardColumn>& columns)
{
    if (HasQuery())
        return kBusy;
    if (kind == LeaderboardQuery::kNone || columns.empty())
        return kInvalid;
    const LeaderboardDefinition* definition = FindLeaderboard(key);
    if (definition == nullptr)
        return kNoLeaderboard;
    // The fields in order are definition, kind, key, total 0, start, count, columns, ownRow -1 and
    // no rows. The query stays set even when the platform refuses it, so HasQuery stays true until
    // ResetQuery.
    m_query = LeaderboardQuery{definition, kind, key, 0, start, count, columns, -1, {}};
    return PlatformStartRead();
}

void cLeaderboard::ClearRows()
{
    m_query.total = 0;
    m_query.start = 0;
    m_query.rows.clear();
}

void cLeaderboard::ResetQuery()
{
    m_query.definition = nullptr;
    ClearRows();
    m_query.kind = LeaderboardQuery::kNone;
    m_lastResult = kDone;
}

int32_t cLeaderboard::PrepareUsers()
{
    return HasQuery() ? CollectUserIds() : kFailed;
}

void cLeaderboard::AddCallback(cLeaderboardCallback* listener)
{
    // Listeners are held weakly and never removed here. A destroyed one yields null and is
    // skipped, and adding the same one twice notifies it twice.
    m_listeners.PushBack(cWPtr(listener));
}

void cLeaderboard::NotifyCallbacks(int32_t event, const OnlineEventArgument* argument)
{
    for (int32_t i = 0; i < m_listeners.Count(); ++i) {
        if (auto* listener = static_cast<cLeaderboardCallback*>(m_listeners[i].Get()))
            listener->OnLeaderboardEvent(event, argument);
    }
}

void cLeaderboard::Finish(int32_t event, int32_t code)
{
    m_lastResult = code;
    OnlineEventArgument argument;
    // Truth is always present, but the integer is flagged only on failure. For example, code 0
    // gives truth true with only kTruthGiven, and code 1 gives truth false, integer 1 and both
    // flags.
    argument.presenceMask = OnlineEventArgument::kTruthGiven | (code != kDone ? OnlineEventArgument::kIntegerGiven : 0);
    argument.truth = code == kDone;
    argument.integer = code;
    NotifyCallbacks(event, &argument);
}

void cLeaderboard::OnWriteFinished(int32_t code)
{
    Finish(kEventWriteFinished, code);
}

void cLeaderboard::OnReadFinished(int32_t code)
{
    Finish(kEventReadFinished, code);
}

void cLeaderboard::Update()
{
    if (m_writing)
        PlatformWriteUpdate();
    if (HasQuery())
        PlatformReadUpdate();
}
