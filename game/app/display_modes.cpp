/*
 * Builds the list of display modes from the main display and runs the cycle of trying a mode,
 * counting down, then keeping or reverting it. m_selected (the mode tried) and m_applied (the mode
 * kept) both index the main display's capped mode list, and ModeSize checks that an index lies in
 * it. TryDisplayMode starts the cycle by setting m_selected and the 15 s countdown.
 * UpdateKeepSettingsCountdown runs that countdown down until it calls ConfirmDisplayMode(false),
 * unless the menus call ConfirmDisplayMode first.
 */
#include "game/app/display_modes.h"

#include "engine/online/profile_system.h"
#include "engine/platform/context/display_modes.h"
#include "engine/platform/window/window_manager.h"
#include "game/app/user_settings.h"
#include "game/frontend/error_popup_manager.h"
#include "game/ui/state/run_report.h"

#include <algorithm>

namespace {

constexpr float kSaveDelay = 1.0f;

cVideoUserSettings* CurrentVideoSettings()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    // The video settings are created on the profile when it has none; the result is null only
    // without a current profile.
    return profile != nullptr ? profile->GetOrCreate<cVideoUserSettings>() : nullptr;
}

int32_t ListedModeCount(const cDisplayModeRecord& display)
{
    // Caps the count at 50, so modes past the 50th are neither named nor accepted by index.
    return std::min(display.resolutions.Count(), DisplayModes::kMaxModes);
}

}  // namespace

const cDisplayModeRecord* DisplayModes::MainDisplay()
{
    const cWindowManager* windows = cWindowManager::Instance();
    if (windows == nullptr || windows->DisplayModes().Count() == 0)
        return nullptr;
    const cArray<cDisplayModeRecord>& displays = windows->DisplayModes();
    for (int32_t i = 0; i < displays.Count(); ++i) {
        if (displays[i].primary != 0)
            return &displays[i];
    }
    return &displays[0];
}

void DisplayModes::BuildDisplayModeList()
{
    const cDisplayModeRecord* display = MainDisplay();
    m_count = display != nullptr ? ListedModeCount(*display) : 0;
    for (int32_t i = 0; i < kMaxModes; ++i) {
        // Every name is reset, so a rebuild with fewer modes leaves no old names behind; with no
        // display, all 50 stay empty.
        m_names[i] = cString();
        if (i < m_count)
            m_names[i].Format("#%d X %d", display->resolutions[i].width, display->resolutions[i].height);
    }
}

bool DisplayModes::ModeSize(int32_t index, int32_t& width, int32_t& height) const
{
    const cDisplayModeRecord* display = MainDisplay();
    if (display == nullptr || index < 0 || index >= ListedModeCount(*display))
        return false;
    width = display->resolutions[index].width;
    height = display->resolutions[index].height;
    return true;
}

void DisplayModes::SelectCurrentDisplayMode()
{
    const cVideoUserSettings* video = CurrentVideoSettings();
    const cDisplayModeRecord* display = MainDisplay();
    if (video != nullptr && display != nullptr) {
        for (int32_t i = 0; i < ListedModeCount(*display); ++i) {
            const cDisplayResolution& mode = display->resolutions[i];
            if (mode.width == video->ResolutionWidth && mode.height == video->ResolutionHeight)
                m_applied = i;
        }
    }
    m_selected = m_applied;
}

bool DisplayModes::TryDisplayMode(int32_t index)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!ModeSize(index, width, height))
        return false;
    m_selected = index;
    ReportRun("display mode %d X %d tried", width, height);
    m_apply(width, height);
    m_countdown = kKeepSettingsSeconds;
    ErrorPopupManager::GetInstance().ShowError(kKeepSettingsError);
    return true;
}

// The countdown ends at 0 or below, so that a tick landing exactly on 0 reverts too.
void DisplayModes::UpdateKeepSettingsCountdown(float dt)
{
    if (m_countdown <= 0.0f)
        return;
    const float next = m_countdown - dt;
    const int32_t seconds = static_cast<int32_t>(next);
    // Whole seconds come from truncation. From 15.0 with dt 1/60, next is 14.98 and 14 < 15, so
    // the text for 14 is shown; each later drop across a whole second shows the new value, down to
    // 0. A last step below 0, such as -0.01, also truncates to 0 and shows nothing new.
    if (seconds < static_cast<int32_t>(m_countdown)) {
        cString text;
        text.Format("S_KEEP_SETTINGS|# %d|", seconds);
        ErrorPopupManager::GetInstance().SetMessageText(text.CStr());
    }
    m_countdown = next;
    if (m_countdown > 0.0f)
        return;
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    // Closes the popup only if it is still showing this countdown's error.
    if (popup.ShownError() == kKeepSettingsError)
        popup.HideError();
    ConfirmDisplayMode(false);
}

void DisplayModes::ConfirmDisplayMode(bool keep)
{
    m_countdown = -1.0f;
    if (keep) {
        int32_t width = 0;
        int32_t height = 0;
        // Keeping the mode already applied stores nothing, though the countdown has still been
        // stopped.
        if (m_selected == m_applied || !ModeSize(m_selected, width, height))
            return;
        if (cVideoUserSettings* video = CurrentVideoSettings()) {
            video->ResolutionWidth = width;
            video->ResolutionHeight = height;
            if (auto* profile = static_cast<cPlayerProfile*>(video->owner.Get()))
                profile->RequestSave(kSaveDelay);
            ReportRun("setting resolution saved %d X %d", width, height);
        }
        // Becomes the applied mode even when there is no current profile to store the size in.
        m_applied = m_selected;
        return;
    }
    int32_t width = -1;
    int32_t height = -1;
    // With m_applied at -1, ModeSize fails and leaves both values at -1, which m_apply then
    // receives.
    ModeSize(m_applied, width, height);
    m_apply(width, height);
    ReportRun("display mode reverted");
    m_selected = m_applied;
}
