/*
 * Registers the Lua methods of "GameSession". Each method is a lambda that reads its index
 * arguments, looks up a search result, a playlist race or a session player, and writes one text,
 * number or flag result. Search results come from GameSessionManager, the players from
 * CollectSessionPlayers, and the track and class names from GameContentSystem's tables. The
 * registrations are chained with &&, so once one fails the later ones are skipped, yet
 * EndRegistration still runs.
 */
#include "game/session/game/game_session_class.h"

#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/player_policy.h"
#include "game/session/game_session_manager.h"
#include "game/session/player.h"
#include "game/ui/user_interface_system.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using Values = ScriptValueList;

// Text keys indexed by the race mode. A mode of 4 or more gives an empty text.
constexpr std::array<std::string_view, 4> kModeKeys = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT"};

// The element of the index, the last one past the end; null when empty.
template <typename T>
const T* ByIndex(const std::vector<T>& list, uint32_t index)
{
    // With a list of 3, index 7 returns element 2.
    if (list.empty())
        return nullptr;
    return &list[std::min<std::size_t>(index, list.size() - 1)];
}

// An index argument; a negative one counts as very large.
uint32_t Index(const Values& arguments, std::size_t n)
{
    // The integer is cast to u32: -1 becomes 4294967295, which ByIndex clamps to the last element
    // and a player lookup treats as out of range.
    return uint32_t(arguments.IntAt(n));
}

// Null without a manager or without any search results.
const SessionResult* Result(uint32_t index)
{
    const GameSessionManager* manager = GameSessionManager::Instance();
    return manager != nullptr ? ByIndex(manager->searchResults, index) : nullptr;
}

// Both indexes are clamped, so any pair gives a race as long as the result has at least one race.
const PlaylistRace* Race(uint32_t result, uint32_t race)
{
    const SessionResult* found = Result(result);
    return found != nullptr ? ByIndex(found->playlist.races, race) : nullptr;
}

// Unlike the result lookups, nothing is clamped: an index past the end gives null. The players are
// collected afresh on each call, peer by peer.
std::shared_ptr<Player> SessionPlayer(uint32_t index)
{
    const std::vector<std::shared_ptr<Player>> players = CollectSessionPlayers();
    return index < players.size() ? players[index] : nullptr;
}

// Writes into the first result value, which the methods declared with the text result list receive
// as a string value.
void SetText(Values& results, std::string_view text)
{
    static_cast<ScriptStringValue*>(results.At(0))->text = text;
}

// The value is passed by address; the result list takes it during the call.
void SetNumber(Values& results, uint32_t value)
{
    results.SetInt(&value);
}

void SetFlag(Values& results, bool value)
{
    results.SetBool(&value);
}

// Maps a strength of 0..33 to 0, 34..66 to 1 and 67..255 to 2: for example, 50 gives 1.
uint32_t StrengthClass(uint8_t strength)
{
    return strength > 66 ? 2 : strength > 33 ? 1 : 0;
}

}  // namespace

bool GameSessionClass::Bind(lua_State* L)
{
    // If the class cannot be registered, no method is added.
    if (!Register(L, *this, kName))
        return false;
    // Argument and result lists: one index, two indexes, one number, one text, one flag.
    const Values index = Values::Of("i");
    const Values twoIndexes = Values::Of("ii");
    const Values number = Values::Of("u");
    const Values text = Values::Of("s");
    const Values flag = Values::Of("b");
    // Builds a method that takes a result index and returns read(result), or 0 when there is no
    // result. It captures the lists by reference, which is valid because it is only called inside
    // Bind.
    const auto resultNumber = [&](const char* name, uint32_t (*read)(const SessionResult&)) {
        return AddMethod(name, [read](Values& a, Values& r) {
            const SessionResult* found = Result(Index(a, 0));
            SetNumber(r, found != nullptr ? read(*found) : 0);
        }, index, number);
    };
    // A result of -1 asks FindOrJoinGameSession to search rather than join.
    bool bound = AddMethod("startSearch", [](Values&, Values&) {
        if (GameSessionManager* manager = GameSessionManager::Instance())
            FindOrJoinGameSession(*manager, -1);
    }, {}, {});
    bound = bound && AddMethod("getResultsSize", [](Values&, Values& r) {
        const GameSessionManager* manager = GameSessionManager::Instance();
        SetNumber(r, manager != nullptr ? uint32_t(manager->searchResults.size()) : 0);
    }, {}, number);
    bound = bound && AddMethod("getSessionName", [](Values& a, Values& r) {
        const SessionResult* found = Result(Index(a, 0));
        SetText(r, found != nullptr ? found->name : std::string());
    }, index, text);
    bound = bound && resultNumber("getSessionRaceTotal", [](const SessionResult& s) { return uint32_t(s.playlist.races.size()); });
    bound = bound && resultNumber("getSessionPlayerTotal", [](const SessionResult& s) { return s.maxPlayers; });
    bound = bound && resultNumber("getSessionPlayerNumCurrent", [](const SessionResult& s) { return s.currentPlayers; });
    bound = bound && resultNumber("getSessionConnectionStrengh", [](const SessionResult& s) { return StrengthClass(s.strength); });
    bound = bound && AddMethod("joinSession", [](Values& a, Values&) {
        GameSessionManager* manager = GameSessionManager::Instance();
        // Unlike the readers, an out-of-range index (a negative one included) does nothing instead
        // of joining the last result.
        if (manager != nullptr && Index(a, 0) < manager->searchResults.size())
            FindOrJoinGameSession(*manager, int32_t(Index(a, 0)));
    }, index, {});
    // Counts only non-computer players, while the player-index methods index every player,
    // computer ones included.
    bound = bound && AddMethod("getChosenSessionPlayerNum", [](Values&, Values& r) {
        const std::vector<std::shared_ptr<Player>> players = CollectSessionPlayers();
        SetNumber(r, uint32_t(std::count_if(players.begin(), players.end(), [](const std::shared_ptr<Player>& p) {
            return p->entry_.type_ != PlayerEntry::kComputerType;
        })));
    }, {}, number);
    bound = bound && AddMethod("getChosenSessionPlayerName", [](Values& a, Values& r) {
        const std::shared_ptr<Player> player = SessionPlayer(Index(a, 0));
        std::string name;
        // Each UTF-16 unit is narrowed to a char, so only its low byte is kept.
        if (player != nullptr)
            for (char16_t c : player->entry_.name_)
                name.push_back(char(c));
        SetText(r, name);
    }, index, text);
    // Gives a status of 1 when there is no player at that index.
    const auto status = [](Values& a, Values& r) {
        const std::shared_ptr<Player> player = SessionPlayer(Index(a, 0));
        SetNumber(r, player != nullptr ? player->status_ : 1);
    };
    bound = bound && AddMethod("getChosenSessionPlayerStatus", status, index, number);
    bound = bound && AddMethod("setChosenSessionPlayerStatus", status, Values::Of("ii"), number);
    bound = bound && AddMethod("getChosenSessionPlayerCarModel", [](Values& a, Values& r) {
        const std::shared_ptr<Player> player = SessionPlayer(Index(a, 0));
        // A car name is given only to players whose game policy is a PlayerPolicy.
        const bool known = player != nullptr && dynamic_cast<PlayerPolicy*>(player->gamePolicy_.get()) != nullptr;
        SetText(r, known ? player->record->carName : std::string());
    }, index, text);
    bound = bound && AddMethod("getSessionTrackName", [](Values& a, Values& r) {
        const SessionResult* found = Result(Index(a, 0));
        // The result and track indexes clamp into the result's track list, and the stored track
        // number clamps into the content's track names.
        const uint32_t* track = found != nullptr ? ByIndex(found->playlist.trackIndices, Index(a, 1)) : nullptr;
        const GameContentSystem* content = GameContentSystem::Instance();
        const std::string* name = track != nullptr && content != nullptr ? ByIndex(content->TrackNames, *track) : nullptr;
        SetText(r, name != nullptr ? *name : std::string());
    }, twoIndexes, text);
    bound = bound && AddMethod("getSessionRaceClass", [](Values& a, Values& r) {
        const PlaylistRace* race = Race(Index(a, 0), Index(a, 1));
        const GameContentSystem* content = GameContentSystem::Instance();
        // The race's car class clamps into the content's class names.
        const std::string* name = race != nullptr && content != nullptr ? ByIndex(content->ClassNames, race->settings.carClass) : nullptr;
        SetText(r, name != nullptr ? *name : std::string());
    }, twoIndexes, text);
    bound = bound && AddMethod("getSessionRaceMode", [](Values& a, Values& r) {
        const PlaylistRace* race = Race(Index(a, 0), Index(a, 1));
        const bool known = race != nullptr && race->settings.raceMode < kModeKeys.size();
        SetText(r, known ? kModeKeys[race->settings.raceMode] : std::string_view());
    }, twoIndexes, text);
    bound = bound && AddMethod("getSessionLaps", [](Values& a, Values& r) {
        const PlaylistRace* race = Race(Index(a, 0), Index(a, 1));
        SetNumber(r, race != nullptr ? race->settings.lapCount : 0);
    }, twoIndexes, number);
    bound = bound && AddMethod("toggleChosenSessionPlayerMute", [](Values&, Values&) {}, index, {});
    bound = bound && AddMethod("getChosenSessionPlayerHasMicrophone", [](Values&, Values& r) { SetFlag(r, false); }, index, flag);
    bound = bound && AddMethod("getChosenSessionPlayerIsTalking", [](Values&, Values& r) { SetFlag(r, false); }, index, flag);
    bound = bound && AddMethod("inviteToSession", [](Values&, Values&) {}, {}, {});
    bound = bound && AddMethod("updateStartScreenForBootInvite", [](Values&, Values&) {
        // A game joined from an invitation at start-up: the start screen shows "startX".
        if (const std::shared_ptr<UserInterfaceSystem> ui = s_frontendUi.lock())
            ui->renderItem(StringHash("startX"), true);
    }, {}, {});
    bound = bound && AddMethod("isChosenSessionPlayerLocal", [](Values& a, Values& r) {
        const std::shared_ptr<Player> player = SessionPlayer(Index(a, 0));
        // False for an index past the end.
        SetFlag(r, player != nullptr && player->IsLocal());
    }, index, flag);
    // Runs even when a method failed to bind; the return value reports the failure.
    EndRegistration();
    return bound;
}
