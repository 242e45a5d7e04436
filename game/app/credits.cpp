/*
 * Steps the credits through their pages on a timer and asks a script to show each page. Start arms
 * page 0 with a 0.1 s delay, and each Update that runs the timer out moves on one page and rearms
 * 8 s. So page 1 appears at 0.1 s and page 9 at 64.1 s; at 72.1 s the page reaches 10, and page -1
 * is shown instead.
 */
#include "game/app/credits.h"

#include "engine/platform/string_hash.h"
#include "game/states/frontend_state.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"

namespace {

constexpr int32_t kLastPage = 10;       // reaching it ends the credits
constexpr float kFirstPageDelay = 0.1f;
constexpr float kPageSeconds = 8.0f;

}  // namespace

void GameCredits::Start()
{
    m_page = 0;
    m_timer = kFirstPageDelay;
}

void GameCredits::Stop()
{
    Reset();
    ShowPage(m_page);
}

void GameCredits::Reset()
{
    m_page = kNotRunning;
    m_timer = -1.0f;
}

void GameCredits::Update(float dt)
{
    if (m_page == kNotRunning || m_timer <= 0.0f)
        return;
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    if (++m_page == kLastPage)
        m_page = kNotRunning;
    else
        m_timer = kPageSeconds;
    ShowPage(m_page);
}

void GameCredits::ShowPage(int32_t page)
{
    const GameSystem* game = GameSystem::Instance();
    ScriptSystem* scripts = ScriptSystem::Instance();
    if (game == nullptr || scripts == nullptr)
        return;
    ScriptValueList arguments;
    arguments.AddInt(page);
    const uint32_t top = game->States().GetCurrentStateId();
    // With any other state on top, no script is called and the page is not shown.
    if (top == StringHash(FrontendState::kName))
        scripts->CallGlobal(StringHash("Frontend"), "showCredits", arguments, nullptr);
    else if (top == StringHash(GameState::kName))
        scripts->CallGlobal(StringHash("PauseMenu"), "showPauseCredits", arguments, nullptr);
}
