#pragma once
// Scripted input for headless runs: a text file of timed pad and key changes that the XInput
// and DirectInput stand-ins apply when they are polled, so the game reads them through its
// ordinary input path.
//
// One change a line, times in seconds (decimal) since the first poll, on the host clock (the
// stepped clock under ZARNITH_HOST_STEPPED_CLOCK):
//   <seconds> pad<n> <button> down|up     n 0..3; button A, B, X, Y, START, BACK, DPAD_UP,
//                                         DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT, LEFT_SHOULDER,
//                                         RIGHT_SHOULDER, LEFT_THUMB, RIGHT_THUMB (any case)
//   <seconds> key <scan code> down|up     scan code 0..255, decimal or 0x hex
//   <seconds> await <text>                waits, from <seconds> on, until the run report has
//                                         printed a line holding <text>; the times of the
//                                         lines after it count from the moment it let go
//   <seconds> pad<n> <button> every <interval> [up to <last>] until <text>
//                                         taps the button (a press and its release) at
//                                         <seconds> and again every <interval> seconds, none
//                                         after <last> when given, until the run report has
//                                         printed a line holding <text>: an await whose
//                                         line stops the taps
// A report line counts for an await once the await before it has let go (any line, from the
// start, for the first); each line counts for one await only, the first that it matches among
// the awaits that follow one another with no change between them, so that such a run of awaits
// takes lines in any order (a repeat's taps are changes: a repeat ends such a run unless it
// starts it). Once the line of the next await has been printed, the changes before it that
// still wait are skipped (presses dropped, releases applied at once), a repeat's remaining taps
// among them, so that a stretch can press a button again and again until the page it waits for
// answers. A repeat's taps come after the changes above it, which must be due by its first tap.
// Blank lines and lines starting with '#' are skipped. A pad named by the script is connected
// when its first change is applied. Changes of the same time apply in file order.
//
// Environment: ZARNITH_HOST_INPUT_SCRIPT names the file, read at the first poll. A file that
// cannot be read or parsed is reported on standard error (with the line) and applies nothing.

#include "host/win32/win32_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace input_host {

struct cInputScriptEvent {
    // A repeat's number of taps when its line gives no last time.
    static constexpr int64_t kUnboundedTaps = INT64_MAX;

    int64_t timeNanoseconds = 0;   // since the start, or since the last await that let go
    std::string awaited;   // the run report text an await or a repeat waits for; empty for a change
    int64_t tapEveryNanoseconds = 0;   // a repeat's interval between its taps of `button`; 0: none
    int64_t taps = 0;      // a repeat's number of taps, the first at `timeNanoseconds`
    bool key = false;      // a key of the keyboard, else a pad button
    DWORD pad = 0;
    WORD button = 0;       // an XINPUT_GAMEPAD_ flag
    BYTE scanCode = 0;
    bool down = false;
};

// The changes of a script in time order (between awaits); false with the line and reason in `error` when a line
// is malformed (nothing is returned then).
bool ParseInputScript(std::string_view text, std::vector<cInputScriptEvent>* events, std::string* error);

// Applies the changes of the environment's script that are due by now; called by the stand-ins'
// polls, with the pad that the poll reads then (-1: none). A poll of a pad on the main thread is
// a frame of the game. A button the script pressed stays down until such a poll has read its
// pad, however soon its release is due, and one it released stays up for two such polls (the
// game answers a poll's buttons in the frame after it), however soon its next press is due, so
// that a slow frame loses no press, merges no two presses, a press released at once lasts one
// frame, and a repeat taps again only once the game has run a frame past its last tap without
// the line: a slow machine presses no more often than its frames. Thread-safe.
void ApplyDueScriptedInput(int readPad = -1);
// A line the run report printed, which an await of the script may be waiting for. Thread-safe.
void NoteRunReportLine(std::string_view line);
// Forgets the loaded script: the next poll reads the environment's file again and starts its
// time from then.
void ResetInputScript();

}  // namespace input_host
