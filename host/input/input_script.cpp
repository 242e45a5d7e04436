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
    if (words[1] == "key") {
        event->key = true;
        if (!ParseScanCode(words[2], &event->scanCode)) {
            *error = "bad scan code";
            return false;
        }
        return true;
    }
    if (words[1].size() != 4 || !words[1].starts_with("pad") || words[1][3] < '0' ||
        words[1][3] >= char('0' + XUSER_MAX_COUNT)) {
        *error = "expected pad0 to pad3 or key";
        return false;
    }
    event->pad = DWORD(words[1][3] - '0');
    const auto button = std::find_if(std::begin(kButtons), std::end(kButtons),
                                     [&](const cButtonName& b) { return EqualIgnoringCase(words[2], b.name); });
    if (button == std::end(kButtons)) {
        *error = "unknown button";
        return false;
    }
    event->button = button->flag;
    return true;
}

// The environment's script as it plays: its changes, the next one due, the time its current
// stretch started (the first poll, or the moment an await let go) and which awaits have seen
// their line.
struct cScriptPlayer {
    std::mutex lock;
    bool parsed = false;
    bool started = false;
    std::vector<cInputScriptEvent> events;
    size_t next = 0;
    int64_t start = 0;
    std::vector<bool> seen;   // per line: an await whose line has been printed
    WORD buttons[XUSER_MAX_COUNT] = {};
    WORD unread[XUSER_MAX_COUNT] = {};   // pressed by the script, not yet read by a poll of the pad
    WORD unreadRelease[XUSER_MAX_COUNT] = {};   // released by the script, not yet read by a poll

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

    // A printed line satisfies the first await it matches, not yet satisfied, among the awaits
    // next in turn: those from the next await on up to the first change after it.
    void Note(std::string_view line)
    {
        size_t i = next;
        while (i < events.size() && events[i].awaited.empty())
            ++i;
        for (; i < events.size() && !events[i].awaited.empty(); ++i) {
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
        if (words.size() >= 2 && words[1] == "await") {
            if (words.size() < 3)
                reason = "expected <seconds> await <text>";
            else if (!ParseSeconds(words[0], &event.timeNanoseconds))
                reason = "bad time";
            else
                event.awaited = std::string(words[2].data(), size_t(words.back().data() + words.back().size() - words[2].data()));
        } else {
            ParseChange(words, &event, &reason);
        }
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
        const cInputScriptEvent& event = player.events[player.next];
        const bool skipping = event.awaited.empty() && player.NextAwaitSeen();
        if (!skipping && event.timeNanoseconds > now - player.start)
            break;
        // A press is read at least once: its release waits for a poll of its pad.
        if (event.awaited.empty() && !event.key && !event.down && (player.unread[event.pad] & event.button) != 0)
            break;
        // And so is a release: the next press of the button waits for a poll, so that two taps
        // due between two polls stay two presses.
        if (event.awaited.empty() && !event.key && event.down && !skipping &&
            (player.unreadRelease[event.pad] & event.button) != 0)
            break;
        if (event.awaited.empty()) {
            if (!(skipping && event.down))
                player.Apply(event);
        } else if (player.seen[player.next]) {
            player.start = now;
        } else {
            break;
        }
        ++player.next;
    }
    if (readPad >= 0 && readPad < int(XUSER_MAX_COUNT) && std::this_thread::get_id() == kMainThread) {
        player.unread[readPad] = 0;
        player.unreadRelease[readPad] = 0;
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
    std::fill(std::begin(player.buttons), std::end(player.buttons), WORD{0});
    std::fill(std::begin(player.unread), std::end(player.unread), WORD{0});
    std::fill(std::begin(player.unreadRelease), std::end(player.unreadRelease), WORD{0});
}

}  // namespace input_host
