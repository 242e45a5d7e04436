/*
 * Keeps one error popup on screen at a time, chosen by number: a lower number replaces a higher
 * one. Each popup's text key, buttons and button functions come from a table built once on first
 * use. Showing, hiding and setting text go to optional host callbacks. A button press goes to an
 * optional action callback, then closes the popup. A yes on the quit confirmation waits, for a
 * bounded time, for the render queue to drain and then asks the stub to quit.
 */
#include "game/frontend/error_popup_manager.h"

#include "engine/core/app/stub.h"
#include "engine/platform/string_hash.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/states/start_state.h"
#include "game/ui/game_system.h"

#include <array>
#include <chrono>
#include <thread>

namespace {

// Both are set from outside through SetHost and SetButtonAction. While either is null, the related
// calls skip it.
const ErrorPopupHost* gHost = nullptr;
ErrorPopupManager::ButtonAction gButtonAction = nullptr;

using Table = std::array<ErrorPopupEntry, ErrorPopupManager::kErrorCount + 1>;

// Numbers not listed here, such as 9 and 13, keep the entry that the array's default construction
// gives them.
Table MakeTable()
{
    Table table;
    const auto ok = [&table](int32_t error, const char* key) { table[error] = {1, 0, key, "", "", ""}; };
    ok(0, "S_SIGNIN_CHANGE");
    ok(1, "S_NOTONLINE_LEADERBOARD_WARNING");
    table[2] = {1, 0, "S_NETWORKLOST_LEADERBOARD_WARNING", "", "funcLeaderBoardNetworkLost", ""};
    ok(3, "S_UNSUPPORTED_CHARS");
    table[4] = {0, 0, "S_ERROR_WAIT", "", "", ""};
    ok(5, "S_STORAGE_WRITE_ERROR_2");
    ok(6, "S_STORAGE_REMOVED_ERROR");
    ok(7, "S_STORAGE_FULL_ERROR");
    ok(8, "#failed to load|");
    ok(10, "S_NOTONLINE_WARNING");
    table[11] = {2, 3, "S_RESTART_RACE_SURE", "PauseMenu", "funcRestartRace", ""};
    table[12] = {2, 3, "S_QUIT_SURE_INGAME", "PauseMenu", "funcQuitToMenu", ""};
    table[14] = {2, 3, "S_QUIT_SURE", "", "", ""};
    table[15] = {0, 4, "S_ERROR_WAIT", "", "", "funcLeaderBoardReadCancel"};
    ok(16, "S_PARENTAL_ONLINE_ERROR");
    table[17] = {2, 3, "S_KEEP_SETTINGS", "", "funcChangeResolutionOk", "funcChangeResolutionCancel"};
    ok(18, "S_LEADERBOARD_WRITE_NETWORK_ERROR");
    return table;
}

// Yields until the render queue has executed every queued command, or the time has passed.
void WaitForRenderQueueEmpty(double seconds)
{
    const cRC3DToRI* queue = cRC3DToRI::Current();
    // The deadline bounds the wait, so a queue that never drains cannot hold up quitting. A null
    // queue returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (queue != nullptr && !queue->IsEmpty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

}  // namespace

ErrorPopupManager& ErrorPopupManager::GetInstance()
{
    static ErrorPopupManager manager;
    return manager;
}

const ErrorPopupEntry& ErrorPopupManager::Entry(int32_t error)
{
    // Built once, on the first call. Out-of-range numbers read the kNoError slot, which is why the
    // table has kErrorCount + 1 entries.
    static const Table table = MakeTable();
    return table[error >= 0 && error < kErrorCount ? error : kNoError];
}

void ErrorPopupManager::SetHost(const ErrorPopupHost* host)
{
    gHost = host;
}

void ErrorPopupManager::SetButtonAction(ButtonAction action)
{
    gButtonAction = action;
}

void ErrorPopupManager::ShowError(int32_t error)
{
    // An error is ignored unless its number is below the one shown. With 5 on screen, 3 replaces
    // it but 7 does not.
    if (error < 0 || error >= kErrorCount || m_shown <= error)
        return;
    // The popup already shown is hidden before it is replaced. Each error that is shown is
    // appended to m_history.
    if (m_shown != kNoError && gHost != nullptr && gHost->hide)
        gHost->hide();
    m_shown = error;
    m_text.clear();
    m_history.push_back(error);
    const ErrorPopupEntry& entry = Entry(error);
    m_button1 = entry.button1;
    m_button2 = entry.button2;
    if (gHost != nullptr && gHost->show)
        gHost->show(error, entry);
}

void ErrorPopupManager::HideError()
{
    if (m_shown != kNoError && gHost != nullptr && gHost->hide)
        gHost->hide();
    m_shown = kNoError;
    m_button1 = 0;
    m_button2 = 0;
}

void ErrorPopupManager::SetMessageText(const std::string& text)
{
    // Text is dropped while no popup is shown.
    if (m_shown == kNoError)
        return;
    m_text = text;
    if (gHost != nullptr && gHost->setText)
        gHost->setText(text);
}

void ErrorPopupManager::OnDialogButton(bool button1)
{
    // The action gets the kind of button pressed, taken from the shown entry's button1 or button2.
    const int32_t kind = button1 ? m_button1 : m_button2;
    if (gButtonAction != nullptr && m_shown != kNoError)
        gButtonAction(m_shown, kind);
    // A yes on the quit confirmation waits for queued render commands before the stub is asked to
    // quit.
    if (m_shown == kQuitConfirmation && kind == kYesButton) {
        WaitForRenderQueueEmpty(kQuitWaitSeconds);
        if (cStub* stub = cStub::Instance())
            stub->RequestQuit();
    }
    // Any button press clears the shown state. Unlike HideError, it does not call the host's hide
    // callback.
    m_shown = kNoError;
    m_button1 = 0;
    m_button2 = 0;
}

bool ErrorPopupManager::IsHostReady()
{
    const GameSystem* game = GameSystem::Instance();
    if (game == nullptr)
        return false;
    // The host counts as ready only while the top state is the start, frontend or game state.
    const uint32_t top = game->States().GetCurrentStateId();
    return top == StringHash(StartState::kName) || top == StringHash(FrontendState::kName) ||
           top == StringHash(GameState::kName);
}
