#include "host/input/input_script.h"

#include "host/input/directinput.h"
#include "host/input/xinput.h"
#include "host/win32/stepped_clock.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

namespace input_host {
namespace {

// The thread that runs the static initialisers: the process's main thread, whose polls feed the
// game (an engine input thread may poll the pads too).
const std::thread::id kMainThread = std::this_thread::get_id();

// Later times would overflow the clock's nanoseconds.
constexpr double kLatestSeconds = 1e7;

struct cButtonName {
    const char* name;
    WORD flag;
};

constexpr cButtonName kButtons[] = {
    {"A", XINPUT_GAMEPAD_A},
    {"B", XINPUT_GAMEPAD_B},
    {"X", XINPUT_GAMEPAD_X},
    {"Y", XINPUT_GAMEPAD_Y},
    {"START", XINPUT_GAMEPAD_START},
    {"BACK", XINPUT_GAMEPAD_BACK},
    {"DPAD_UP", XINPUT_GAMEPAD_DPAD_UP},
    {"DPAD_DOWN", XINPUT_GAMEPAD_DPAD_DOWN},
    {"DPAD_LEFT", XINPUT_GAMEPAD_DPAD_LEFT},
    {"DPAD_RIGHT", XINPUT_GAMEPAD_DPAD_RIGHT},
    {"LEFT_SHOULDER", XINPUT_GAMEPAD_LEFT_SHOULDER},
    {"RIGHT_SHOULDER", XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {"LEFT_THUMB", XINPUT_GAMEPAD_LEFT_THUMB},
    {"RIGHT_THUMB", XINPUT_GAMEPAD_RIGHT_THUMB},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        const size_t start = at;
        while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

bool ParseSeconds(std::string_view word, int64_t* nanoseconds)
{
    double seconds = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(seconds) || seconds < 0 ||
        seconds > kLatestSeconds)
        return false;
    *nanoseconds = static_cast<int64_t>(std::llround(seconds * 1e9));
    return true;
}

bool ParseScanCode(std::string_view word, BYTE* scanCode)
{
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    unsigned parsed = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed, base);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || parsed > 255)
        return false;
    *scanCode = static_cast<BYTE>(parsed);
    return true;
}

// The pad button or key that the words `device` and `name` name; the reason in `error` when
// they name none.
bool ParseTarget(std::string_view device, std::string_view name, cInputScriptEvent* event, std::string* error)
{
    if (device == "key") {
        event->key = true;
        if (!ParseScanCode(name, &event->scanCode)) {
            *error = "bad scan code";
            return false;
        }
        return true;
    }
    if (device.size() != 4 || !device.starts_with("pad") || device[3] < '0' || device[3] >= char('0' + XUSER_MAX_COUNT)) {
        *error = "expected pad0 to pad3 or key";
        return false;
    }
    event->pad = DWORD(device[3] - '0');
    const auto button = std::find_if(std::begin(kButtons), std::end(kButtons),
                                     [&](const cButtonName& b) { return EqualIgnoringCase(name, b.name); });
    if (button == std::end(kButtons)) {
        *error = "unknown button";
        return false;
    }
    event->button = button->flag;
    return true;
}

// One change from the words of a line; the reason in `error` when they make none.
bool ParseChange(const std::vector<std::string_view>& words, cInputScriptEvent* event, std::string* error)
{
    if (words.size() != 4) {
        *error = "expected <seconds> pad<n> <button> down|up or <seconds> key <scan code> down|up";
        return false;
    }
    if (!ParseSeconds(words[0], &event->timeNanoseconds)) {
        *error = "bad time";
        return false;
    }
    if (words[3] == "down" || words[3] == "up") {
        event->down = words[3] == "down";
    } else {
        *error = "expected down or up";
        return false;
    }
    return ParseTarget(words[1], words[2], event, error);
}

// The text from the word `first` to the end of the last word.
std::string TextFrom(const std::vector<std::string_view>& words, size_t first)
{
    return std::string(words[first].data(), size_t(words.back().data() + words.back().size() - words[first].data()));
}

// An await from the words of a line; the reason in `error` when they make none.
bool ParseAwait(const std::vector<std::string_view>& words, cInputScriptEvent* event, std::string* error)
{
    if (words.size() < 3) {
        *error = "expected <seconds> await <text>";
        return false;
    }
    if (!ParseSeconds(words[0], &event->timeNanoseconds)) {
        *error = "bad time";
        return false;
    }
    event->awaited = TextFrom(words, 2);
    return true;
}

// A repeat from the words of a line,
//   <seconds> pad<n> <button> every <interval> [up to <last>] until <text>;
// the reason in `error` when they make none.
bool ParseRepeat(const std::vector<std::string_view>& words, cInputScriptEvent* event, std::string* error)
{
    const bool bounded = words.size() > 7 && words[5] == "up" && words[6] == "to";
    const size_t until = bounded ? 8 : 5;
    if (words.size() < until + 2 || words[until] != "until") {
        *error = "expected <seconds> pad<n> <button> every <interval> [up to <seconds>] until <text>";
        return false;
    }
    if (!ParseSeconds(words[0], &event->timeNanoseconds)) {
        *error = "bad time";
        return false;
    }
    if (words[1] == "key") {
        *error = "a repeat taps a pad button: expected pad0 to pad3";
        return false;
    }
    if (!ParseTarget(words[1], words[2], event, error))
        return false;
    if (!ParseSeconds(words[4], &event->tapEveryNanoseconds) || event->tapEveryNanoseconds == 0) {
        *error = "bad interval";
        return false;
    }
    event->taps = cInputScriptEvent::kUnboundedTaps;
    if (bounded) {
        int64_t last = 0;
        if (!ParseSeconds(words[7], &last) || last < event->timeNanoseconds) {
            *error = "bad last time: expected one not before the first tap";
            return false;
        }
        event->taps = (last - event->timeNanoseconds) / event->tapEveryNanoseconds + 1;
    }
    event->awaited = TextFrom(words, until + 1);
    return true;
}

// The environment's script as it plays: its changes, the next one due, the time its current
// stretch started (the first poll, or the moment an await let go), which awaits have seen their
// line, and how far the next repeat has tapped.
struct cScriptPlayer {
    std::mutex lock;
    bool parsed = false;
    bool started = false;
    std::vector<cInputScriptEvent> events;
    size_t next = 0;
    int64_t start = 0;
    std::vector<bool> seen;   // per line: an await whose line has been printed
    int64_t tap = 0;          // the tap of the repeat at `next` that comes next
    bool tapPressed = false;  // that tap's press is applied, its release not yet
    WORD buttons[XUSER_MAX_COUNT] = {};
    WORD unread[XUSER_MAX_COUNT] = {};   // pressed by the script, not yet read by a poll of the pad
    WORD unreadRelease[XUSER_MAX_COUNT] = {};   // released by the script, not yet read by a poll
    // Released by the script and read by one poll: the game hands a poll's buttons to its pages
    // only in the next frame, so the next press waits for one more poll, until the pages have had
    // a frame with the button up in which to answer the last press.
    WORD settlingRelease[XUSER_MAX_COUNT] = {};

    void Parse()
    {
        parsed = true;
        const char* path = std::getenv("ZARNITH_HOST_INPUT_SCRIPT");
        if (path == nullptr || *path == '\0')
            return;
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "input script: cannot read %s\n", path);
            return;
        }
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        if (!ParseInputScript(text.str(), &events, &error))
            std::fprintf(stderr, "input script: %s: %s\n", path, error.c_str());
        seen.assign(events.size(), false);
    }

    void Apply(const cInputScriptEvent& event)
    {
        if (event.key) {
            KeyEvent(event.scanCode, event.down);
            return;
        }
        WORD& held = buttons[event.pad];
        held = event.down ? WORD(held | event.button) : WORD(held & ~event.button);
        WORD& mark = event.down ? unread[event.pad] : unreadRelease[event.pad];
        mark = WORD(mark | event.button);
        XINPUT_GAMEPAD pad = PadState(event.pad);
        pad.wButtons = held;
        ConnectPad(event.pad, true);
        SetPadState(event.pad, pad);
    }

    // Whether the line of the first await from the next change on has been printed.
    bool NextAwaitSeen() const
    {
        size_t i = next;
        while (i < events.size() && events[i].awaited.empty())
            ++i;
        return i < events.size() && seen[i];
    }

    // The change that the line at `next` still has to make, if any: the line's own, or the next
    // press or release of a repeat's taps; once the repeat's line is printed (`skipping`), the
    // release that its remaining taps end with.
    bool PendingChange(bool skipping, cInputScriptEvent* change) const
    {
        const cInputScriptEvent& event = events[next];
        if (event.awaited.empty()) {
            *change = event;
            return true;
        }
        if (tap >= event.taps)
            return false;
        change->timeNanoseconds = event.timeNanoseconds + tap * event.tapEveryNanoseconds;
        change->pad = event.pad;
        change->button = event.button;
        change->down = !skipping && !tapPressed;
        return true;
    }

    // Past the change that PendingChange gave.
    void Advance(bool skipping)
    {
        const cInputScriptEvent& event = events[next];
        if (event.awaited.empty()) {
            ++next;
        } else if (skipping) {
            tap = event.taps;
            tapPressed = false;
        } else if (!tapPressed) {
            tapPressed = true;
        } else {
            tapPressed = false;
            ++tap;
        }
    }

    // A printed line satisfies the first await it matches, not yet satisfied, among the awaits
    // next in turn: those from the next await on up to the first change after it (a repeat
    // after the first has changes, its taps, before its await).
    void Note(std::string_view line)
    {
        size_t i = next;
        while (i < events.size() && events[i].awaited.empty())
            ++i;
        for (const size_t first = i; i < events.size() && !events[i].awaited.empty(); ++i) {
            if (i > first && events[i].taps > 0)
                return;
            if (!seen[i] && line.find(events[i].awaited) != std::string_view::npos) {
                seen[i] = true;
                return;
            }
        }
    }
};

cScriptPlayer& Player()
{
    static cScriptPlayer player;
    return player;
}

}  // namespace

bool ParseInputScript(std::string_view text, std::vector<cInputScriptEvent>* events, std::string* error)
{
    std::vector<cInputScriptEvent> parsed;
    size_t stretchStart = 0;   // the first change after the last await
    const auto sortStretch = [&] {
        std::stable_sort(parsed.begin() + std::ptrdiff_t(stretchStart), parsed.end(),
                         [](const cInputScriptEvent& a, const cInputScriptEvent& b) {
                             return a.timeNanoseconds < b.timeNanoseconds;
                         });
    };
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].starts_with("#"))
            continue;
        cInputScriptEvent event;
        std::string reason;
        if (words.size() >= 2 && words[1] == "await")
            ParseAwait(words, &event, &reason);
        else if (words.size() >= 4 && words[3] == "every")
            ParseRepeat(words, &event, &reason);
        else
            ParseChange(words, &event, &reason);
        // A repeat's taps follow the changes above it: one of these due later would have to
        // play among the taps.
        if (reason.empty() && event.taps > 0 &&
            std::any_of(parsed.begin() + std::ptrdiff_t(stretchStart), parsed.end(),
                        [&](const cInputScriptEvent& change) { return change.timeNanoseconds > event.timeNanoseconds; }))
            reason = "a change above the repeat is due after its first tap";
        if (!reason.empty()) {
            *error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        if (!event.awaited.empty()) {
            sortStretch();
            stretchStart = parsed.size() + 1;
        }
        parsed.push_back(std::move(event));
    }
    sortStretch();
    *events = std::move(parsed);
    return true;
}

void ApplyDueScriptedInput(int readPad)
{
    cScriptPlayer& player = Player();
    std::lock_guard guard(player.lock);
    if (!player.parsed)
        player.Parse();
    const int64_t now = win32_host::ClockNanoseconds();
    if (!player.started) {
        player.started = true;
        player.start = now;
    }
    while (player.next < player.events.size()) {
        const bool skipping = player.NextAwaitSeen();
        cInputScriptEvent change;
        if (player.PendingChange(skipping, &change)) {
            if (!skipping && change.timeNanoseconds > now - player.start)
                break;
            // A press is read at least once: its release waits for a poll of its pad.
            if (!change.key && !change.down && (player.unread[change.pad] & change.button) != 0)
                break;
            // And so is a release, and the game runs a frame past it before the next press of
            // the button: two taps due between two polls stay two presses, and a slow machine
            // taps no more often than its frames let it answer.
            if (!change.key && change.down && !skipping &&
                ((player.unreadRelease[change.pad] | player.settlingRelease[change.pad]) & change.button) != 0)
                break;
            if (!(skipping && change.down))
                player.Apply(change);
            player.Advance(skipping);
            continue;
        }
        // An await, or a repeat done with its taps: a repeat lets go as soon as its line has come.
        const cInputScriptEvent& event = player.events[player.next];
        if (!player.seen[player.next] || (event.taps == 0 && event.timeNanoseconds > now - player.start))
            break;
        player.start = now;
        ++player.next;
        player.tap = 0;
        player.tapPressed = false;
    }
    if (readPad >= 0 && readPad < int(XUSER_MAX_COUNT) && std::this_thread::get_id() == kMainThread) {
        player.unread[readPad] = 0;
        player.settlingRelease[readPad] = std::exchange(player.unreadRelease[readPad], WORD{0});
    }
}

void NoteRunReportLine(std::string_view line)
{
    cScriptPlayer& player = Player();
    std::lock_guard guard(player.lock);
    if (!player.parsed)
        player.Parse();
    player.Note(line);
}

void ResetInputScript()
{
    cScriptPlayer& player = Player();
    std::lock_guard guard(player.lock);
    player.parsed = false;
    player.started = false;
    player.events.clear();
    player.next = 0;
    player.seen.clear();
    player.tap = 0;
    player.tapPressed = false;
    std::fill(std::begin(player.buttons), std::end(player.buttons), WORD{0});
    std::fill(std::begin(player.unread), std::end(player.unread), WORD{0});
    std::fill(std::begin(player.unreadRelease), std::end(player.unreadRelease), WORD{0});
    std::fill(std::begin(player.settlingRelease), std::end(player.settlingRelease), WORD{0});
}

}  // namespace input_host
