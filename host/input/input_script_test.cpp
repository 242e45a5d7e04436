#include "host/input/input_script.h"

#include "host/input/directinput.h"
#include "host/input/window_focus.h"
#include "host/input/xinput.h"
#include "host/win32/stepped_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using input_host::cInputScriptEvent;

// Parsed times are in nanoseconds, so 0.25 s is expected as kSecond / 4.
constexpr int64_t kSecond = 1'000'000'000;

// The parser skips the '#' line and the blank line, accepts CRLF, leading blanks, a tab and
// doubled spaces between words, and reads a last line that has no newline.
TEST(InputScriptParse, LinesBecomeChangesInTimeOrder)
{
    const char* const text = "# the quick race\n"
                             "\n"
                             "1.5 pad0 a down\r\n"
                             "  0.25\tkey 0x1C  down\n"
                             "1.5 pad3 DPAD_down up\n"
                             "2 key 28 up";
    std::vector<cInputScriptEvent> events;
    std::string error;
    // On failure the error names the line, so the assertion prints it.
    ASSERT_TRUE(input_host::ParseInputScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 4u);
    // 0.25 s sorts first although it is the fourth line of the text.
    EXPECT_TRUE(events[0].key);
    EXPECT_EQ(events[0].scanCode, 0x1C);
    EXPECT_EQ(events[0].timeNanoseconds, kSecond / 4);
    EXPECT_TRUE(events[0].down);
    // Both 1.5 s changes keep their file order: pad0 a before pad3 DPAD_down.
    EXPECT_FALSE(events[1].key) << "same times keep the file order";
    EXPECT_EQ(events[1].pad, 0u);
    EXPECT_EQ(events[1].button, XINPUT_GAMEPAD_A);
    EXPECT_EQ(events[1].timeNanoseconds, kSecond * 3 / 2);
    EXPECT_EQ(events[2].pad, 3u);
    EXPECT_EQ(events[2].button, XINPUT_GAMEPAD_DPAD_DOWN);
    EXPECT_FALSE(events[2].down);
    EXPECT_EQ(events[3].scanCode, 28);
    EXPECT_FALSE(events[3].down);
}

TEST(InputScriptParse, AnAwaitKeepsItsPlaceAndTheChangesAreOrderedBetweenAwaits)
{
    // Only the two changes above the await are sorted between themselves (1 before 2); the await
    // stays third and the 0 s change after it stays last, since its time counts from the await.
    const char* const text = "2 pad0 a down\n"
                             "1 pad0 b down\n"
                             "0.5 await state change  LobbyState \n"
                             "0 pad0 a up\n";
    std::vector<cInputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(input_host::ParseInputScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].button, XINPUT_GAMEPAD_B);
    EXPECT_EQ(events[1].button, XINPUT_GAMEPAD_A);
    // Blanks around the await's text are trimmed, while the doubled space inside it is kept.
    EXPECT_EQ(events[2].awaited, "state change  LobbyState") << "the text between the first and last word";
    EXPECT_EQ(events[2].timeNanoseconds, kSecond / 2);
    EXPECT_TRUE(events[3].awaited.empty());
    EXPECT_FALSE(events[3].down);
}

TEST(InputScriptParse, ARepeatIsOneAwaitThatTapsItsButtonAndEndsItsStretch)
{
    // The repeat ends the stretch above it, so the "0 pad0 a up" of 0 s that follows is not sorted
    // ahead of it.
    const char* const text = "0.5 pad0 a down\n"
                             "0.5 pad1 x every 1.5 up to 30 until page MAIN_MENU_PAGE  focus 1\n"
                             "0 pad0 a up\n"
                             "2 pad0 DPAD_DOWN every 0.25 until online play\n";
    std::vector<cInputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(input_host::ParseInputScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].taps, 0) << "a change taps nothing";
    const cInputScriptEvent& bounded = events[1];
    EXPECT_EQ(bounded.awaited, "page MAIN_MENU_PAGE  focus 1");
    EXPECT_EQ(bounded.timeNanoseconds, kSecond / 2);
    EXPECT_EQ(bounded.pad, 1u);
    EXPECT_EQ(bounded.button, XINPUT_GAMEPAD_X);
    EXPECT_EQ(bounded.tapEveryNanoseconds, kSecond * 3 / 2);
    // The taps fall at 0.5, 2.0, ... up to 0.5 + 19 * 1.5 = 29 s; the next one, at 30.5 s, is past
    // the last time of 30 s, giving 20 taps.
    EXPECT_EQ(bounded.taps, 20) << "0.5 s to 29 s";
    EXPECT_TRUE(events[2].awaited.empty()) << "the change below the repeat plays after it";
    // A repeat with no "up to" taps without limit.
    EXPECT_EQ(events[3].taps, cInputScriptEvent::kUnboundedTaps);
    EXPECT_EQ(events[3].button, XINPUT_GAMEPAD_DPAD_DOWN);
    EXPECT_EQ(events[3].awaited, "online play");
}

TEST(InputScriptParse, AMalformedLineIsNamedAndNothingIsReturned)
{
    // Each case is a malformed line and the opening of the error reason it must give.
    const struct {
        const char* line;
        const char* reason;
        const char* above = "0 key 1 down";
    } cases[] = {
        {"1 pad0 a", "expected <seconds>"},
        {"1 pad0 a down now", "expected <seconds>"},
        {"-1 pad0 a down", "bad time"},
        {"nan pad0 a down", "bad time"},
        {"1e30 pad0 a down", "bad time"},
        {"1s pad0 a down", "bad time"},
        {"1 pad4 a down", "expected pad0 to pad3 or key"},
        {"1 pad a down", "expected pad0 to pad3 or key"},
        {"1 pad0x1 a down", "expected pad0 to pad3 or key"},
        {"1 mouse 1 down", "expected pad0 to pad3 or key"},
        {"1 pad0 turbo down", "unknown button"},
        {"1 key 256 down", "bad scan code"},
        {"1 key 0x down", "bad scan code"},
        {"1 key -1 down", "bad scan code"},
        {"1 key 28 pressed", "expected down or up"},
        {"1 await", "expected <seconds> await <text>"},
        {"soon await race start", "bad time"},
        {"1 pad0 a every", "expected <seconds> pad<n> <button> every <interval> [up to <seconds>] until <text>"},
        {"1 pad0 a every 1 until", "expected <seconds> pad<n> <button> every"},
        {"1 pad0 a every 1 up 3 until x", "expected <seconds> pad<n> <button> every"},
        {"1 pad0 a every 1 up to 3", "expected <seconds> pad<n> <button> every"},
        {"1 pad0 a every 1 till x", "expected <seconds> pad<n> <button> every"},
        {"soon pad0 a every 1 until x", "bad time"},
        {"1 pad0 a every 0 until x", "bad interval"},
        {"1 pad0 a every 0.0000000001 until x", "bad interval"},
        {"1 pad0 a every -2 until x", "bad interval"},
        {"1 pad0 a every 1 up to 0.5 until x", "bad last time: expected one not before the first tap"},
        {"1 pad0 a every 1 up to later until x", "bad last time"},
        {"1 pad0 turbo every 1 until x", "unknown button"},
        {"1 pad4 a every 1 until x", "expected pad0 to pad3"},
        {"1 key 28 every 1 until x", "a repeat taps a pad button"},
        {"1 pad0 a every 1 until x", "a change above the repeat is due after its first tap", "1.5 pad0 b down"},
    };
    // The output vector starts with one element, so the test can see that a failed parse leaves it
    // as it was.
    for (const auto& c : cases) {
        std::vector<cInputScriptEvent> events(1);
        std::string error;
        const std::string text = std::string(c.above) + "\n" + c.line + "\n";
        EXPECT_FALSE(input_host::ParseInputScript(text, &events, &error)) << c.line;
        EXPECT_EQ(error.rfind(std::string("line 2: ") + c.reason, 0), 0u) << c.line << ": " << error;
        EXPECT_EQ(events.size(), 1u) << c.line << ": the output is left alone";
    }
}

// A stretch of changes plays in time order, whatever order its lines are in. The game's own
// scripts list every stretch in the order it plays, so that a press written for a later page
// with no await before it (which counts its time from the earlier page's await) cannot slip in
// among the earlier page's presses unseen.
TEST(InputScriptParse, TheGamesScriptsListEveryStretchInTheOrderItPlays)
{
    // Counts the .input files found, so that the test cannot pass on an empty directory.
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BRISOLT_DATA_DIR "/runs")) {
        if (entry.path().extension() != ".input")
            continue;
        ++scripts;
        const std::string name = entry.path().filename().string();
        std::ifstream file(entry.path());
        std::ostringstream whole;
        whole << file.rdbuf();
        std::vector<cInputScriptEvent> all;
        std::string wholeError;
        // First the whole file must parse.
        EXPECT_TRUE(input_host::ParseInputScript(whole.str(), &all, &wholeError)) << name << ": " << wholeError;
        // The first read leaves the stream at end of file; its state is cleared before it is moved
        // back to the start, or the line-by-line pass would read nothing.
        file.clear();
        file.seekg(0);
        std::string line;
        int number = 0;
        int64_t previous = 0;
        while (std::getline(file, line)) {
            ++number;
            std::vector<cInputScriptEvent> events;
            std::string error;
            // Each line is then parsed alone, to get its own time before sorting. A blank or '#'
            // line gives no event and is passed over.
            ASSERT_TRUE(input_host::ParseInputScript(line, &events, &error)) << name << " line " << number << ": " << error;
            if (events.empty())
                continue;
            // An await or a repeat makes later times count from it, so the running time goes back
            // to 0. A repeat must still not tap before the changes above it.
            if (!events[0].awaited.empty()) {
                if (events[0].taps > 0) {
                    EXPECT_GE(events[0].timeNanoseconds, previous) << name << " line " << number << " taps before the line above it";
                }
                previous = 0;
                continue;
            }
            // A change must not come before the change above it in the same stretch, or the parser
            // would quietly reorder them.
            EXPECT_GE(events[0].timeNanoseconds, previous) << name << " line " << number << " plays before the line above it";
            previous = events[0].timeNanoseconds;
        }
    }
    EXPECT_GE(scripts, 4);
}

// The environment's script played on the stepped clock: a buffered keyboard on window 1 and
// the pads at rest.
class InputScriptPlay : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = testing::TempDir() + "input_script_test.input";
        // Under the stepped clock the script's time moves only through EndPumpPass, so the play
        // tests are exact to the pass.
        win32_host::SetSteppedClock(true);
        input_host::ResetPads();
        input_host::SetActiveWindow(reinterpret_cast<HWND>(1));
        input_host::SetForegroundWindow(reinterpret_cast<HWND>(1));
        void* created = nullptr;
        ASSERT_EQ(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                     &created, nullptr),
                  DI_OK);
        m_input = static_cast<IDirectInput8W*>(created);
        ASSERT_EQ(m_input->CreateDevice(GUID_SysKeyboard, &m_keyboard, nullptr), DI_OK);
        ASSERT_EQ(m_keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(m_keyboard->SetCooperativeLevel(reinterpret_cast<HWND>(1), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
                  DI_OK);
        DIPROPDWORD bufferSize{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 8};
        ASSERT_EQ(m_keyboard->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph), DI_OK);
        ASSERT_EQ(m_keyboard->Acquire(), DI_OK);
    }
    // Undoes the fixture's setup. The script variable is unset before ResetInputScript, so no
    // later test loads this file again.
    void TearDown() override
    {
        m_keyboard->Release();
        m_input->Release();
        input_host::SetActiveWindow(nullptr);
        input_host::SetForegroundWindow(nullptr);
        unsetenv("ZARNITH_HOST_INPUT_SCRIPT");
        input_host::ResetInputScript();
        input_host::ResetPads();
        win32_host::SetSteppedClock(false);
        std::remove(m_path.c_str());
    }

    // The temporary stream is closed at the end of its statement, so the file is complete before
    // the environment names it. The reset makes the next poll load the file and start its time.
    void Play(const char* script)
    {
        std::ofstream(m_path) << script;
        setenv("ZARNITH_HOST_INPUT_SCRIPT", m_path.c_str(), 1);
        input_host::ResetInputScript();
    }
    // One pass moves the stepped clock on by a sixtieth of a second.
    static void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            win32_host::EndPumpPass();
    }
    // Pad 0's buttons, or -1 while it is not connected.
    static int Buttons()
    {
        // Each call is itself a poll of pad 0 and so applies the changes then due; a pad the
        // script has not yet touched reads as not connected.
        XINPUT_STATE state{};
        return XInputGetState(0, &state) == ERROR_SUCCESS ? state.Gamepad.wButtons : -1;
    }
    // The keys read since the last call, as (scan code, down).
    std::vector<std::pair<DWORD, bool>> Keys()
    {
        // count goes in as the buffer's capacity and comes back as the number of events read.
        std::array<DIDEVICEOBJECTDATA, 8> data{};
        DWORD count = static_cast<DWORD>(data.size());
        EXPECT_EQ(m_keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data.data(), &count, 0), DI_OK);
        std::vector<std::pair<DWORD, bool>> keys;
        for (DWORD i = 0; i < count; ++i)
            keys.emplace_back(data[i].dwOfs, (data[i].dwData & 0x80) != 0);
        return keys;
    }

    std::string m_path;
    IDirectInput8W* m_input = nullptr;
    IDirectInputDevice8W* m_keyboard = nullptr;
};

using KeyList = std::vector<std::pair<DWORD, bool>>;

TEST_F(InputScriptPlay, ChangesApplyWhenPolledOnceTheirTimeHasComeOnTheSteppedClock)
{
    // The key changes at 0.25 and 0.75 s are read as buffered events; pad 0's changes fall at 0.5
    // and 1 s.
    Play("0.5 pad0 A down\n0.5 pad0 b down\n1 pad0 a up\n0.25 key 28 down\n0.75 key 28 up\n");
    EXPECT_EQ(Buttons(), -1) << "the pad waits for its first change";
    EXPECT_TRUE(Keys().empty());
    // 15 passes are 0.25 s, when only the key's press is due.
    Passes(15);
    EXPECT_EQ(Keys(), (KeyList{{28, true}}));
    EXPECT_EQ(Buttons(), -1);
    Passes(15);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_B) << "both changes of 0.5 s; the pad is connected";
    // 29 more passes reach 59 passes, one short of 1 s. By then the key's release at 0.75 s is
    // due, but A's release is not.
    Passes(29);
    EXPECT_EQ(Keys(), (KeyList{{28, false}}));
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_B) << "one pass before 1 s";
    Passes(1);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_B);
    EXPECT_TRUE(Keys().empty()) << "each change applies once";
}

TEST_F(InputScriptPlay, AnAwaitHoldsTheScriptUntilItsLineIsPrintedSinceTheLastAwait)
{
    // The first poll applies the 0 s press at once. The next change, A's release, is 0.25 s (15
    // passes) after the moment the first await lets go.
    Play("0 pad0 a down\n0.5 await state change LobbyState\n0.25 pad0 a up\n0 await race start\n0 pad0 b down\n");
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A);
    // These lines do not count: the first holds a different state, and the second belongs to the
    // later await and was printed before the first let go.
    input_host::NoteRunReportLine("state change FrontendState");
    input_host::NoteRunReportLine("race start");
    Passes(60);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A) << "other lines do not count, nor one for a later await";
    // A report line counts when it merely holds the text. The await's own time of 0.5 s has long
    // passed, so it lets go at once.
    input_host::NoteRunReportLine("frontend: state change LobbyState now");
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A);
    Passes(14);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A) << "the next change counts from the moment the await let go";
    Passes(1);
    EXPECT_EQ(Buttons(), 0);
    Passes(60);
    EXPECT_EQ(Buttons(), 0) << "the second await counts only lines since the first let go";
    // The second await has time 0, so printing its line now lets the press behind it apply at the
    // very next poll.
    input_host::NoteRunReportLine("race start");
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_B);
}

TEST_F(InputScriptPlay, AwaitsWithNoChangeBetweenThemTakeTheirLinesInAnyOrderOneLineEach)
{
    // Two runs of awaits with no change inside them: Ann and Bob in either order, then two awaits
    // of one text that need a line each.
    Play("0 await player Ann ready\n0 await player Bob ready\n0 pad0 a down\n0 await LobbyState\n0 await LobbyState\n"
         "0 pad0 a up\n");
    EXPECT_EQ(Buttons(), -1);
    input_host::NoteRunReportLine("lobby player Bob ready");
    input_host::NoteRunReportLine("lobby player Bob ready");
    EXPECT_EQ(Buttons(), -1) << "Bob's line counts once";
    input_host::NoteRunReportLine("lobby player Ann ready");
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A);
    input_host::NoteRunReportLine("state change LobbyState");
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A) << "one line for each of two awaits of the same text";
    input_host::NoteRunReportLine("state change LobbyState");
    EXPECT_EQ(Buttons(), 0);
}

// After "menus", start goes down at 1 s and would go up at 1.2 s. Printing the next await's line
// before then skips what is still waiting in between.
TEST_F(InputScriptPlay, OnceTheNextAwaitsLineIsPrintedTheChangesBeforeItThatStillWaitAreSkipped)
{
    Play("0 await menus\n1 pad0 start down\n1.2 pad0 start up\n3 pad0 start down\n3.2 pad0 start up\n"
         "0 await state change FrontendState\n0 pad0 a down\n");
    input_host::NoteRunReportLine("menus");
    EXPECT_EQ(Buttons(), -1);
    Passes(60);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_START);
    input_host::NoteRunReportLine("state change FrontendState");
    // Start's release at 1.2 s applies at once, the press at 3 s is dropped, the release at 3.2 s
    // applies, and the await then lets the A press through.
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A) << "the held start is released, the second press dropped";
}

TEST_F(InputScriptPlay, AnAwaitLetsGoNoEarlierThanItsTime)
{
    // The line is printed at 0 s, but the await's own time is 1 s.
    Play("1 await race start\n0 pad0 b down\n");
    EXPECT_EQ(Buttons(), -1);
    input_host::NoteRunReportLine("race start");
    // 59 passes are still short of 1 s.
    Passes(59);
    EXPECT_EQ(Buttons(), -1);
    Passes(1);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_B) << "a line printed before the await's time counts";
}

TEST_F(InputScriptPlay, APressDueWithItsReleaseIsReadOnceByAPollOfItsPad)
{
    // Everything falls due by 0.5 s: pad 0's release and, after it in order, pad 1's press.
    Play("0 pad0 a down\n0.1 pad0 a up\n0.1 pad1 b down\n");
    XINPUT_STATE other{};
    // This first poll starts the script's time and applies A's press at 0 s, but it does not read
    // pad 0.
    XInputGetState(1, &other);
    Passes(30);
    XInputGetState(1, &other);
    // Pad 0's release is held until pad 0 is read, and pad 1's press, which comes after it in
    // order, is held along with it.
    EXPECT_EQ(other.Gamepad.wButtons, 0) << "pad 1's poll does not count as a read of pad 0: the release waits";
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A) << "a slow frame still sees the press";
    // Reading the press lets the release apply at this next read.
    EXPECT_EQ(Buttons(), 0);
    XInputGetState(1, &other);
    // With pad 0's release applied, pad 1's press now follows.
    EXPECT_EQ(other.Gamepad.wButtons, XINPUT_GAMEPAD_B);
}

TEST_F(InputScriptPlay, AScriptPressKeepsTheSticksAndTriggersTestsSet)
{
    input_host::ConnectPad(0, true);
    // Only the right trigger (200) and left stick X (1000) are set, so the test can check that the
    // script's button change leaves them alone.
    input_host::SetPadState(0, {0, 0, 200, 1000, 0, 0, 0});
    Play("0 pad0 start down\n");
    XINPUT_STATE state{};
    ASSERT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_START);
    EXPECT_EQ(state.Gamepad.bRightTrigger, 200);
    EXPECT_EQ(state.Gamepad.sThumbLX, 1000);
}

TEST_F(InputScriptPlay, AMissingOrBrokenScriptAppliesNothing)
{
    // A script whose second line is invalid, then a file that does not exist; in neither case may
    // anything apply, not even the valid first line.
    for (const char* script : std::initializer_list<const char*>{"0 pad0 a down\n0 pad0 jump down\n", nullptr}) {
        if (script != nullptr) {
            Play(script);
        } else {
            setenv("ZARNITH_HOST_INPUT_SCRIPT", (m_path + ".missing").c_str(), 1);
            input_host::ResetInputScript();
        }
        Passes(5);
        EXPECT_EQ(Buttons(), -1) << (script != nullptr ? script : "missing file");
        EXPECT_TRUE(Keys().empty());
    }
}

TEST_F(InputScriptPlay, TwoTapsDueBetweenTwoPollsAreTwoPressesWithTheButtonUpBetween)
{
    // Two taps, at 0 and 0.5 s, then B's press at 0.5 s. Each tap's release waits for a read of
    // its press, and each release holds the next press back for two polls.
    Play("0 pad0 a down\n0 pad0 a up\n0.5 pad0 a down\n0.5 pad0 a up\n0.5 pad0 b down\n");
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A);
    Passes(60);
    // After one second, all of it is due, but the first read shows only the release of the first
    // tap.
    EXPECT_EQ(Buttons(), 0) << "a slow frame sees the release before the next press";
    EXPECT_EQ(Buttons(), 0) << "and the game runs a frame past the release";
    // Only at the third poll does the second press show. The fourth poll applies its release,
    // since the press was read, and B's press behind it.
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_B);
}

// A game whose frames may come further apart than a repeat's interval: each frame reads pad 0,
// then its page acts on the buttons that the frame before read (the game's controllers hand a
// poll's buttons on in the next frame) and may answer the first press, or the release that ends
// it, with the repeat's line. The buttons newly down are listed as "<button>@<frame>".
TEST_F(InputScriptPlay, ARepeatTapsAgainOnlyOnceTheGameHasRunAFramePastItsLastTap)
{
    // On which edge of A the simulated page prints the repeat's line, if it ever does.
    enum class Answer { kNever, kPress, kRelease };
    const struct {
        const char* what;
        int passesPerFrame;   // of the stepped clock, 60 a second; the repeat taps every 30
        Answer answer;
        const char* pressed;
    } cases[] = {
        {"slow frames, a page that answers the press", 120, Answer::kPress, "A@0 B@2"},
        {"slow frames, a page that answers the release", 120, Answer::kRelease, "A@0 B@3"},
        {"frames a little slower than the taps, a page that answers the release", 20, Answer::kRelease, "A@0 B@3"},
        {"slow frames, no answer: a tap every third frame", 120, Answer::kNever, "A@0 A@3 A@6 A@9"},
        {"fast frames, no answer: a tap every interval", 5, Answer::kNever, "A@0 A@6"},
    };
    for (const auto& c : cases) {
        // A taps every 0.5 s (every 30 passes) until "answered". B goes down only once the repeat
        // lets go, so B's frame shows when the answer took effect.
        Play("0 pad0 a every 0.5 until answered\n0 pad0 b down\n");
        std::string pressed;
        int read = 0;         // the buttons the last frame read, which the page acts on now
        int readBefore = 0;   // and those of the frame before it
        bool answered = false;
        for (int frame = 0; frame < 12; ++frame) {
            // A pad that is not yet connected reads -1, which is counted as no buttons.
            const int buttons = std::max(Buttons(), 0);
            for (const auto& [flag, name] : {std::pair{XINPUT_GAMEPAD_A, "A"}, std::pair{XINPUT_GAMEPAD_B, "B"}}) {
                // A button counts as newly down when it is down now and was up in the frame
                // before.
                if ((buttons & ~read & flag) != 0)
                    pressed += std::string(pressed.empty() ? "" : " ") + name + "@" + std::to_string(frame);
            }
            // The page sees read, the frame before's buttons: a press edge is A in read but not in
            // readBefore, and a release edge is A in readBefore but not in read.
            const int edge = c.answer == Answer::kPress ? read & ~readBefore : readBefore & ~read;
            if (c.answer != Answer::kNever && !answered && (edge & XINPUT_GAMEPAD_A) != 0) {
                input_host::NoteRunReportLine("answered");
                answered = true;
            }
            // Moves the history on by one frame: readBefore takes the old read, and read takes
            // this frame's buttons.
            readBefore = std::exchange(read, buttons);
            Passes(c.passesPerFrame);
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
        // The script is dropped and the pads reset, so the next case loads the script afresh and
        // starts its time at its own first poll.
        unsetenv("ZARNITH_HOST_INPUT_SCRIPT");
        input_host::ResetInputScript();
        input_host::ResetPads();
    }
}

// What a script presses when: each pass of the stepped clock (60 a second), the report lines due
// then are printed and pad 0 is read, and the buttons newly down are listed as "<button>@<pass>".
TEST_F(InputScriptPlay, ARepeatTapsItsButtonUntilItsLineComes)
{
    const struct {
        const char* what;
        const char* script;
        // The report lines printed in each pass, given as (pass, line) pairs.
        std::vector<std::pair<int, const char*>> lines;   // (pass, report line)
        const char* pressed;
    } cases[] = {
        {"unbounded, no line", "0.5 pad0 a every 1 until ready\n0 pad0 b down\n", {}, "A@30 A@90 A@150 A@210"},
        {"stops on its line, and the next line counts from it",
         "0.5 pad0 a every 1 until ready\n0.25 pad0 b down\n", {{100, "menu ready"}}, "A@30 A@90 B@115"},
        {"its line printed as a tap falls due: no tap", "0.5 pad0 a every 1 until ready\n0 pad0 b down\n",
         {{30, "ready"}}, "B@30"},
        {"no tap after the last time", "0.5 pad0 a every 1 up to 2.6 until ready\n0 pad0 b down\n", {{230, "ready"}},
         "A@30 A@90 A@150 B@230"},
        {"the changes above come first", "0.2 pad0 b down\n0.2 pad0 b up\n0.5 pad0 a every 1 until ready\n", {},
         "B@12 A@30 A@90 A@150 A@210"},
        {"a line printed before the repeat's first tap: no tap",
         "0 await menus\n0.5 pad0 a every 1 until ready\n0 pad0 b down\n", {{5, "menus"}, {10, "ready"}}, "B@10"},
        {"a line printed before the await above let go does not count",
         "0 await menus\n0.5 pad0 a every 1 until ready\n0 pad0 b down\n", {{5, "ready"}, {10, "menus"}},
         "A@40 A@100 A@160 A@220"},
        {"a line counts for one await: the repeat is not in turn with the await above it",
         "0 await ready\n0.5 pad0 a every 1 until ready\n0 pad0 b down\n", {{5, "ready"}, {5, "ready"}, {70, "ready"}},
         "A@35 B@70"},
        {"an await right after a repeat takes its line in any order",
         "0.5 pad0 a every 1 until Ann\n0 await Bob\n0 pad0 b down\n", {{10, "Bob"}, {100, "Ann"}}, "A@30 A@90 B@100"},
    };
    for (const auto& c : cases) {
        Play(c.script);
        std::string pressed;
        int previous = 0;
        // 240 passes are 4 s, enough for four taps of a 1 s interval.
        for (int pass = 0; pass < 240; ++pass) {
            // The lines of a pass are printed before that pass's poll, so a line and a tap due in
            // the same pass meet at one poll.
            for (const auto& [at, line] : c.lines) {
                if (at == pass)
                    input_host::NoteRunReportLine(line);
            }
            const int buttons = std::max(Buttons(), 0);
            for (const auto& [flag, name] : {std::pair{XINPUT_GAMEPAD_A, "A"}, std::pair{XINPUT_GAMEPAD_B, "B"}}) {
                if ((buttons & ~previous & flag) != 0)
                    pressed += std::string(pressed.empty() ? "" : " ") + name + "@" + std::to_string(pass);
            }
            previous = buttons;
            Passes(1);
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
        unsetenv("ZARNITH_HOST_INPUT_SCRIPT");
        input_host::ResetInputScript();
        input_host::ResetPads();
    }
}

TEST_F(InputScriptPlay, ARepeatsReleaseWaitsForAReadOfItsPressBeforeTheRepeatLetsGo)
{
    // The first tap's press is due at 0 s, and B is queued behind the repeat.
    Play("0 pad0 a every 1 until ready\n0 pad0 b down\n");
    XINPUT_STATE other{};
    // This poll of pad 1 starts the script's time and applies the tap's press, without reading pad
    // 0.
    XInputGetState(1, &other);
    input_host::NoteRunReportLine("ready");
    // The repeat's line has come, but the tap's release still waits for a read of pad 0, so the
    // repeat cannot let go yet.
    XInputGetState(1, &other);
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_A) << "the press applied before the line is read";
    // Reading the press lets the release apply; the repeat then lets go and B's press follows at
    // the same poll.
    EXPECT_EQ(Buttons(), XINPUT_GAMEPAD_B);
}

// The script with each repeat line (of a last time) written out as its taps and an await.
std::string WrittenOut(const std::string& script)
{
    // Handles only repeats with an "up to" time and a one-word text, which is what the random
    // scripts below write; any other line, awaits included, is copied unchanged.
    std::istringstream lines(script);
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string seconds, pad, button, every, interval, up, to, last, until, text;
        words >> seconds >> pad >> button >> every >> interval >> up >> to >> last >> until >> text;
        if (every != "every") {
            out += line + "\n";
            continue;
        }
        // Times are rounded to whole milliseconds, so that adding the interval again and again
        // does not drift. The loop includes a tap that falls exactly on the last time.
        const auto milliseconds = [](const std::string& word) { return std::llround(std::stod(word) * 1000); };
        for (long long tap = milliseconds(seconds); tap <= milliseconds(last); tap += milliseconds(interval)) {
            const std::string time = std::to_string(tap / 1000.0);
            out += time + " " + pad + " " + button + " down\n" + time + " " + pad + " " + button + " up\n";
        }
        // The await takes the repeat's place as the one that waits for its text.
        out += "0 await " + text + "\n";
    }
    return out;
}

// Random scripts of changes, awaits and repeats, each played as written and written out under one
// random run of passes, polls of pads 0 and 1 and report lines, read the same buttons at every poll.
TEST_F(InputScriptPlay, ARepeatPlaysAsItsTapsWrittenOut)
{
    // The fixed seed makes every round the same from run to run.
    std::mt19937 random(12345);
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    const char* const texts[] = {"L1", "L2", "L3"};
    for (int round = 0; round < 100; ++round) {
        std::string script;
        for (int line = 1 + pick(6); line > 0; --line) {
            // One line in four goes to pad 1, which the run below polls on its own, so that holds
            // across pads are covered too.
            const std::string pad = pick(4) == 0 ? "pad1 " : "pad0 ";
            const std::string button = pick(2) == 0 ? "a" : "b";
            switch (pick(4)) {
            case 0:
                // The awaits share three texts, so runs of awaits with the same or different texts
                // both come up.
                script += std::string("0 await ") + texts[pick(3)] + "\n";
                break;
            case 1: {
                const std::string time = std::to_string(pick(5) * 0.05);   // by the first tap of a repeat
                script += time + " " + pad + button + " down\n" + time + " " + pad + button + " up\n";
                break;
            }
            default: {
                // The first tap falls between 0.3 and 0.45 s, the interval between 0.05 and 0.3 s,
                // and the last time up to 0.95 s after the first tap.
                const double first = 0.3 + pick(4) * 0.05;
                script += std::to_string(first) + " " + pad + button + " every " + std::to_string(0.05 * (1 + pick(6))) +
                          " up to " + std::to_string(first + 0.05 * pick(20)) + " until " + texts[pick(3)] + "\n";
            }
            }
        }
        // One list of steps, drawn once per round, drives both plays, so the two runs see the same
        // passes, polls and lines.
        std::vector<int> steps(300);
        for (int& step : steps)
            step = pick(10);
        std::vector<std::string> reads;
        for (const std::string& played : {script, WrittenOut(script)}) {
            Play(played.c_str());
            std::string read;
            for (const int step : steps) {
                // Steps 0 to 2 advance 1, 4 or 7 passes; 3 to 5 poll pad 0; 6 polls pad 1; 7 to 9
                // print L1, L2 or L3.
                if (step < 3) {
                    Passes(1 + step * 3);
                } else if (step < 6) {
                    read += std::to_string(Buttons()) + ",";
                } else if (step == 6) {
                    XINPUT_STATE other{};
                    read += std::to_string(XInputGetState(1, &other) == ERROR_SUCCESS ? other.Gamepad.wButtons : -1) + ";";
                } else {
                    input_host::NoteRunReportLine(texts[step - 7]);
                }
            }
            reads.push_back(read);
            unsetenv("ZARNITH_HOST_INPUT_SCRIPT");
            input_host::ResetInputScript();
            input_host::ResetPads();
        }
        // Every poll, of either pad, must read the same buttons whether the repeats are played as
        // written or as their taps written out.
        ASSERT_EQ(reads[0], reads[1]) << script << "written out:\n" << WrittenOut(script);
    }
}

}  // namespace
