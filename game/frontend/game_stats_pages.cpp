// The pages and cells of GameStatsManager, and the texts of times.

#include "game/frontend/game_stats_manager.h"

#include "engine/core/localization/localization_server.h"
#include "engine/online/profile_system.h"
#include "game/app/game_content_system.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/user_save_data.h"
#include "game/ui/base/number_text.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kNoCar = 65535;
const char* const kNotAvailable = "N/A";

// Zero when the whole is zero, so a driver with no races gets ratio 0 instead of a division by
// zero; the cells using these ratios show N/A for zero races.
float Ratio(uint32_t part, uint32_t whole)
{
    return whole != 0 ? float(part) / float(whole) : 0.0f;
}

// Converts the cell to a 64-bit integer and keeps the low 32 bits; a value that does not convert
// reads as 0. The index is not checked, so callers must know the row has that many values.
uint32_t Column(const LeaderboardRow& row, std::size_t i)
{
    LeaderboardValue value;
    return ConvertLeaderboardValue(row.values[i].value, LeaderboardValue::kInt64, value) ? uint32_t(value.AsInt64()) : 0;
}

// A driver-score row of the board's twelve columns.
DriverScoreRow RowOfColumns(const LeaderboardRow& result)
{
    // Columns in board order: 0 score, 1 races, 2 wins, 3 podiums, 4 tenths of kilometres, 5 race
    // time, 6 points, 7 time trials, 8 pitstops, 9 circuit, 10 car, 11 mode; the ratios divide by
    // races without time trials.
    DriverScoreRow row;
    row.rank = result.rank;
    row.userName = result.userName.CStr();
    row.score = Column(result, 0);
    row.races = Column(result, 1);
    row.winRatio = Ratio(Column(result, 2), row.races);
    row.podiumRatio = Ratio(Column(result, 3), row.races);
    row.kilometresTenths = Column(result, 4);
    LeaderboardValue raceTime;
    // The race time keeps all 64 bits, unlike the other columns, which Column cuts to 32.
    row.raceTime = ConvertLeaderboardValue(result.values[5].value, LeaderboardValue::kInt64, raceTime) ? uint64_t(raceTime.AsInt64()) : 0;
    row.points = Column(result, 6);
    row.averagePoints = Ratio(row.points, row.races);
    row.timeTrialRaces = Column(result, 7);
    row.pitstops = Column(result, 8);
    row.favouriteCircuit = Column(result, 9);
    row.favouriteCar = Column(result, 10);
    row.favouriteMode = Column(result, 11);
    return row;
}

// The same row made from locally stored statistics.
DriverScoreRow RowOfStatistics(const GameStatistics& s)
{
    DriverScoreRow row;
    row.score = s.driverScore_;
    row.races = s.totalRaces_;
    row.winRatio = Ratio(s.totalWins_, s.totalRaces_);
    row.podiumRatio = Ratio(s.totalPodiumPlacement_, s.totalRaces_);
    // Kilometres are stored as a float and cut down to tenths, so 12.37 km becomes 123; rank and
    // name stay unset, as only StatisticsCell reads this row.
    row.kilometresTenths = uint32_t(int64_t(std::trunc(double(s.totalKilometres_) * 10.0)));
    row.raceTime = s.totalRaceTime_;
    row.points = s.totalPoints_;
    row.averagePoints = Ratio(s.totalPoints_, s.totalRaces_);
    row.timeTrialRaces = s.totalTimeTrialRaces_;
    row.pitstops = s.totalPitstops_;
    row.favouriteCircuit = FavouriteIndex(s.racesPerCircuit_.Data(), std::min(s.racesPerCircuit_.Count(), GameStatistics::kTracks));
    row.favouriteCar = FavouriteIndex(s.racesPerCar_.Data(), std::min(s.racesPerCar_.Count(), GameStatistics::kCars));
    row.favouriteMode = FavouriteIndex(s.racesPerMode_.Data(), std::min(s.racesPerMode_.Count(), GameStatistics::kModes));
    return row;
}

std::string OneDecimal(float value)
{
    return FloatToString(1, value);
}

template <class Entry>
std::string NameAt(const std::vector<Entry>& list, uint32_t index, std::string Entry::*field)
{
    return index < list.size() ? list[index].*field : kNotAvailable;
}

std::string NameAt(const std::vector<std::string>& list, uint32_t index)
{
    return index < list.size() ? list[index] : kNotAvailable;
}

// The cells that a row and the stored statistics share (all but name, rank and score).
std::string StatisticsCell(const DriverScoreRow& row, DriverCell cell)
{
    const GameContentSystem* content = GameContentSystem::Instance();
    // Completed races include time trials, while the win, podium and point ratios use only the
    // other races; pitstops are averaged over all races, e.g. 5 over 4 + 6 races is 0.5.
    const uint32_t allRaces = row.races + row.timeTrialRaces;
    switch (cell) {
    case DriverCell::TotalRaceCompleted: return std::to_string(allRaces);
    case DriverCell::WinRatio: return row.races != 0 ? OneDecimal(row.winRatio * 100.0f) : kNotAvailable;
    case DriverCell::PodiumRatio: return row.races != 0 ? OneDecimal(row.podiumRatio * 100.0f) : kNotAvailable;
    case DriverCell::KilometresDriven: return OneDecimal(float(row.kilometresTenths) * 0.1f);
    case DriverCell::TotalRaceTime: return TotalRaceTimeText(double(row.raceTime) * 0.001);
    case DriverCell::TotalPoints: return std::to_string(row.points);
    case DriverCell::AverageRacePoints: return row.races != 0 ? OneDecimal(row.averagePoints) : kNotAvailable;
    // The favourite indexes name entries of the content lists; an index past its list, or no
    // content system, shows N/A.
    case DriverCell::BestCircuit: return content != nullptr ? NameAt(content->TrackNames, row.favouriteCircuit) : kNotAvailable;
    case DriverCell::BestCar:
        return content != nullptr ? NameAt(content->CarNames, row.favouriteCar, &ContentCar::name) : kNotAvailable;
    case DriverCell::BestGameMode: return content != nullptr ? NameAt(content->GameModes, row.favouriteMode) : kNotAvailable;
    case DriverCell::AveragePitstops: return allRaces != 0 ? OneDecimal(float(row.pitstops) / float(allRaces)) : kNotAvailable;
    default: return kNotAvailable;
    }
}

std::string RankText(int32_t rank)
{
    // Ranks start at 1; the 0 of a padding row shows N/A.
    return rank > 0 ? std::to_string(rank) : kNotAvailable;
}

// The format with its integer conversions ("%d", "%i", "%u" with flags and width) filled from
// the values in turn; "%%" is a percent sign; anything else is kept as it stands, so a text
// from the data files can never make the formatting read more than it was given.
std::string FillIntegers(const std::string& format, const int64_t (&values)[3])
{
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            text += format[i];
            continue;
        }
        // Flags and width may only be '0', '-' and digits, and at most three of them are accepted
        // (end - i <= 4), so a rebuilt spec such as "%-02lld" plus its terminator fits the
        // eight-byte buffer.
        std::size_t end = i + 1;
        while (end < format.size() && (format[end] == '0' || format[end] == '-' || (format[end] >= '1' && format[end] <= '9')))
            ++end;
        if (end < format.size() && format[end] == '%' && end == i + 1) {
            text += '%';
            i = end;
        } else if (end < format.size() && (format[end] == 'd' || format[end] == 'i' || format[end] == 'u') && next < 3 &&
                   end - i <= 4) {
            char spec[8] = {};
            // The conversion letter is replaced by "lld" so every value prints as long long:
            // "%02d" with 7 becomes "%02lld" and gives "07".
            std::snprintf(spec, sizeof spec, "%%%.*slld", int(end - i - 1), format.c_str() + i + 1);
            char number[32];
            std::snprintf(number, sizeof number, spec, static_cast<long long>(values[next++]));
            text += number;
            i = end;
        } else {
            // Anything else, a fourth integer conversion or "%s" included, keeps its percent sign
            // and the loop resumes at the next character, so the rest is copied as plain text.
            text += '%';
        }
    }
    return text;
}

}  // namespace

std::string LapTimeText(uint32_t milliseconds)
{
    if (milliseconds == 0)
        return "--:--:--";
    const double seconds = double(milliseconds) * 0.001;
    // Whole seconds are truncated, while the last three characters of the "%.3f" text give the
    // milliseconds: 7 ms prints "0.007" and yields "007".
    const uint32_t whole = uint32_t(seconds);
    char decimals[32];
    std::snprintf(decimals, sizeof decimals, "%.3f", seconds);
    const std::string written = decimals;
    const std::string fraction = written.substr(written.size() - 3);
    char text[48];
    if (seconds < 60.0)
        std::snprintf(text, sizeof text, "00:%02u:%s", whole, fraction.c_str());
    else
        std::snprintf(text, sizeof text, "%02u:%02u:%s", whole / 60, whole % 60, fraction.c_str());
    return text;
}

std::string TotalRaceTimeText(double seconds)
{
    // Fractions of a second are cut before the split: 93784.9 s becomes 1 day, 2 hours and 3
    // minutes.
    const int64_t secs = int64_t(seconds);
    cStringW translated;
    if (const cLocalizationServer* localization = cLocalizationServer::Instance())
        localization->Translate(translated, u"RACETIME_FORMAT");
    cString narrow;
    narrow.AssignWide(translated.Text(), translated.Length());
    std::string format = narrow.CStr();
    for (char& c : format) {
        // The localized text writes conversions with '_'; after turning them into '%',
        // FillIntegers fills them and passes only its own three values, so other conversions in
        // the text read nothing.
        if (c == '_')
            c = '%';
    }
    return FillIntegers(format, {secs / 86400, (secs % 86400) / 3600, (secs % 3600) / 60});
}

const DriverScorePage& GameStatsManager::GetDriverScorePage()
{
    // The page is built once and then served from cache until the ready flag is cleared, so
    // repeated cell reads do not reformat it.
    if (m_driverRowsReady)
        return m_driverPage;
    DriverScorePage& page = m_driverPage;
    page.rows.clear();
    page.requestedCount = m_requestedCount;
    page.total = 0;
    const cLeaderboard* service = cLeaderboard::Instance();
    if (status == kDone && service != nullptr) {
        const LeaderboardQuery& query = service->Query();
        page.leaderboardId = query.key;
        page.start = query.start;
        // For a friends read the total is the number of rows returned; other kinds use the
        // service's total.
        page.total = query.kind == LeaderboardQuery::kFriends ? int32_t(query.rows.size()) : query.total;
        localRowIndex = query.ownRow;
        // The service's ownRow marks the player's entry; when it lies within the rows and a
        // statistics recorder exists, its rank is written to the current profile's save data.
        if (localRowIndex >= 0 && localRowIndex < int32_t(query.rows.size()) && GameStatsRecorder::Instance() != nullptr) {
            if (ZNTUserSaveData* save = FindCurrentProfileSaveData())
                save->gameStatistics.rank = uint32_t(query.rows[std::size_t(localRowIndex)].rank);
        }
        for (const LeaderboardRow& result : query.rows) {
            // A row with fewer than twelve values ends the page, dropping it and every later row,
            // since RowOfColumns reads columns 0 to 11 unchecked.
            if (int32_t(result.values.size()) < GameStatsManager::kDriverScoreColumns)
                break;
            page.rows.push_back(RowOfColumns(result));
        }
    } else if (status == kQuerying) {
        // While querying, the page keeps its board id, but its start and total go to 0 and it
        // shows one blank row per requested row.
        page = DriverScorePage{{}, page.leaderboardId, 0, m_requestedCount, 0};
        page.rows.assign(std::size_t(std::max(m_requestedCount, 0)), DriverScoreRow{0, " "});
    }
    // Results and the idle or failed case alike are padded with "-" rows up to the requested
    // count: three rows for a ten-row request get seven "-" rows of rank 0.
    while (int32_t(page.rows.size()) < page.requestedCount)
        page.rows.push_back(DriverScoreRow{0, "-"});
    m_driverRowsReady = true;
    return page;
}

const TimeTrialPage& GameStatsManager::GetTimeTrialPage()
{
    if (m_timeTrialRowsReady)
        return m_timeTrialPage;
    TimeTrialPage& page = m_timeTrialPage;
    page.rows.clear();
    page.requestedCount = m_requestedCount;
    page.total = 0;
    const cLeaderboard* service = cLeaderboard::Instance();
    if (status == kDone && service != nullptr) {
        const LeaderboardQuery& query = service->Query();
        // The board id is decoded back: 216 - 1 = 215 gives class 215 % 4 = 3, track 215 / 24 = 8
        // and variant (215 / 4) % 6 = 5.
        const int32_t board = query.key - 1;
        page.carClass = board % 4;
        page.track = board / 24;
        page.variant = (board / 4) % 6;
        page.start = query.start;
        page.total = query.kind == LeaderboardQuery::kFriends ? int32_t(query.rows.size()) : query.total;
        localRowIndex = query.ownRow;
        for (const LeaderboardRow& result : query.rows) {
            TimeTrialRow row{result.rank, result.userName.CStr()};
            // A missing column reads as 0, which shows as "--:--:--" for the time; unlike driver
            // rows, short rows are kept.
            row.time = result.values.size() > 0 ? Column(result, 0) : 0;
            row.car = result.values.size() > 1 ? Column(result, 1) : 0;
            page.rows.push_back(row);
        }
    } else if (status == kQuerying) {
        page = TimeTrialPage{{}, page.carClass, page.track, page.variant, 0, m_requestedCount, 0};
        page.rows.assign(std::size_t(std::max(m_requestedCount, 0)), TimeTrialRow{0, " "});
    }
    while (int32_t(page.rows.size()) < page.requestedCount)
        page.rows.push_back(TimeTrialRow{0, "-"});
    m_timeTrialRowsReady = true;
    return page;
}

std::string GameStatsManager::DriverScoreCell(int32_t index, DriverCell cell)
{
    const DriverScorePage& page = GetDriverScorePage();
    if (index < 0 || index >= int32_t(page.rows.size()))
        return kNotAvailable;
    const DriverScoreRow& row = page.rows[std::size_t(index)];
    switch (cell) {
    case DriverCell::UserName: return row.userName;
    case DriverCell::Rank: return RankText(row.rank);
    case DriverCell::Score: return std::to_string(row.score);
    // On the player's own row, name, rank and score come from the board and every other cell from
    // the stored statistics; localRowIndex is the own row of the last formatted page.
    default: return index == localRowIndex ? StoredDriverCell(cell) : StatisticsCell(row, cell);
    }
}

std::string GameStatsManager::StoredDriverCell(DriverCell cell) const
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    const ZNTUserSaveData* save = FindCurrentProfileSaveData();
    // Both a current profile and its save data are needed; without either, every cell, the rank
    // too, is N/A.
    if (profile == nullptr || save == nullptr)
        return kNotAvailable;
    const GameStatistics& statistics = save->gameStatistics;
    switch (cell) {
    case DriverCell::UserName: {
        cString name;
        name.AssignWide(profile->name.Text(), profile->name.Length());
        return name.CStr();
    }
    // A stored rank of 0 means none is known and shows "---", unlike board ranks, which show N/A.
    case DriverCell::Rank: return statistics.rank != 0 ? std::to_string(statistics.rank) : "---";
    case DriverCell::Score: return std::to_string(statistics.driverScore_);
    default: return StatisticsCell(RowOfStatistics(statistics), cell);
    }
}

std::string GameStatsManager::TimeTrialUserName(int32_t index)
{
    const TimeTrialPage& page = GetTimeTrialPage();
    return index >= 0 && index < int32_t(page.rows.size()) ? page.rows[std::size_t(index)].userName : "-";
}

std::string GameStatsManager::TimeTrialRank(int32_t index)
{
    const TimeTrialPage& page = GetTimeTrialPage();
    return index >= 0 && index < int32_t(page.rows.size()) ? RankText(page.rows[std::size_t(index)].rank) : kNotAvailable;
}

std::string GameStatsManager::TimeTrialTime(int32_t index)
{
    const TimeTrialPage& page = GetTimeTrialPage();
    return index >= 0 && index < int32_t(page.rows.size()) ? LapTimeText(page.rows[std::size_t(index)].time) : "--:--:--";
}

int32_t GameStatsManager::TimeTrialCar(int32_t index)
{
    const TimeTrialPage& page = GetTimeTrialPage();
    return index >= 0 && index < int32_t(page.rows.size()) ? int32_t(page.rows[std::size_t(index)].car) : kNoCar;
}
