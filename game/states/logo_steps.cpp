/*
 * Runs the start-up screens tick by tick. LogoScreenStep moves through idle, fade in, hold and
 * fade out, and sets its runner's finished flag at the end. NextLogoScreenStep, later in the same
 * list, then asks LogoState for the next screen. RequestStartStateStep ends the exit runner's list
 * by queuing the change to StartState. Every timer is counted down by the state frame time of each
 * tick.
 */
#include "game/states/logo_steps.h"

#include "game/states/logo_runners.h"
#include "game/states/state_frame_time.h"
#include "game/ui/base/game_names.h"
#include "game/ui/state/state_machine.h"

uint32_t LogoScreenStep::Execute()
{
    const float dt = StateFrameTime();
    switch (m_phase) {
    case kIdle:
        // A runner that is still finished here had no image. It loads once without a fade, and
        // NextLogoScreenStep moves on in the same tick.
        if (!m_runner.finished) {
            m_timer = kFadeTime;
            m_phase = kFadeIn;
        } else if (!m_loaded) {
            LoadDuringScreen(false);    // no image: what the game needs still loads
        }
        break;
    case kFadeIn:
        m_timer -= dt;
        // Falls linearly over the fade: a timer of 0.25 s gives 1 - 0.5 = 0.5, and a timer at or
        // below 0 gives full brightness.
        m_brightness = m_timer <= 0.0f ? 1.0f : 1.0f - 2.0f * m_timer;
        Draw();
        if (m_timer <= 0.0f) {
            m_phase = kHold;
            m_timer = m_runner.Screen().duration;
            // The load comes once the screen is fully bright. The hold starts at the screen's
            // duration, and LoadDuringScreen then takes the loading time off it.
            LoadDuringScreen(true);
        }
        break;
    case kHold:
        m_brightness = 1.0f;
        Draw();
        // Drawn before the countdown, so the first hold tick is drawn at full brightness.
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            m_timer = kFadeTime;
            m_phase = kFadeOut;
        }
        break;
    case kFadeOut:
        m_timer -= dt;
        // A timer of 0.25 s gives a brightness of 0.5. It ends at exactly 0.
        m_brightness = m_timer <= 0.0f ? 0.0f : 2.0f * m_timer;
        Draw();
        if (m_timer <= 0.0f) {
            // NextLogoScreenStep, which comes later in the list, sees the flag on this same tick.
            m_runner.finished = true;
            m_phase = kIdle;
        }
        break;
    }
    return kTaskGoOn;
}

void LogoScreenStep::Draw() const
{
    const auto& draw = m_state.Services().drawScreen;
    // No draw without a draw service or an image.
    if (draw && m_runner.Image() != nullptr)
        draw(*m_runner.Image(), m_brightness);
}

void LogoScreenStep::LoadDuringScreen(bool shown)
{
    // Set first, so that an idle runner with no image loads only once.
    m_loaded = true;
    const LogoServices& services = m_state.Services();
    const float start = services.seconds();
    if (services.startRenderThread)
        services.startRenderThread();
    m_state.LoadSoundPackageOnce();
    const LogoScreenEntry& screen = m_runner.Screen();
    // The maker logo's own package loads only when its screen is actually shown.
    if (screen.kind == LogoScreenEntry::kMakerLogo && shown) {
        services.loadPackage(screen.package);
    } else if (screen.kind == LogoScreenEntry::kPartner) {
        // The effects first: the car packs' templates link the effects they name when they load.
        services.loadPackage(kEffectsPackage);
        services.loadPackage(kCarDataPackage);
    }
    if (services.stopRenderThread)
        services.stopRenderThread();
    // A load longer than the hold leaves the timer at or below 0, so the hold ends on its next
    // tick.
    m_timer -= services.seconds() - start;
}

uint32_t NextLogoScreenStep::Execute()
{
    // Until the screen is finished it does nothing; it returns stop either way.
    if (m_runner.finished)
        m_state.NextScreen();   // pops the runner that holds this step
    return kTaskStop;
}

uint32_t RequestStartStateStep::Execute()
{
    // Queues only on the first run; later runs of the exit list add nothing.
    if (!m_requested)
        m_requests.PushBack({StateRequest::kChange, kStartStateId, 0.0f});
    m_requested = true;
    return kTaskStop;
}
