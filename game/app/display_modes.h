#pragma once
// DisplayModes: the display modes that the video options list (at most 50, from the window
// manager's primary display, else its first), the mode the player tries and the one kept. Trying
// a mode applies it and starts a 15 s keep-settings countdown on error popup 17 ("S_KEEP_SETTINGS",
// whose text shows the whole seconds left, 14 down to 0); keeping it writes its size into the
// current profile's video settings, and cancelling it, or letting the countdown run out, applies
// the kept mode again. Main thread only.

#include "engine/core/text/string.h"

#include <cstdint>
#include <functional>

struct cDisplayModeRecord;

class DisplayModes {
public:
    static constexpr int32_t kMaxModes = 50;
    static constexpr float kKeepSettingsSeconds = 15.0f;
    static constexpr int32_t kKeepSettingsError = 17;
    // Applies a resolution to the window; may replace the size by the display's (the caller sees
    // the replaced values).
    using ApplyVideoMode = std::function<void(int32_t& width, int32_t& height)>;

    // The window manager's primary display, else its first; null without displays.
    static const cDisplayModeRecord* MainDisplay();
    // The list the menus use: the game application's while it exists; null without one.
    static DisplayModes* Current() { return s_current; }
    static void SetCurrent(DisplayModes* modes) { s_current = modes; }

    explicit DisplayModes(ApplyVideoMode apply) : m_apply(std::move(apply)) {}

    // Names "#<width> X <height>" of the main display's first 50 modes; the rest empty.
    void BuildDisplayModeList();
    // The applied and selected index: the last mode whose size is the current profile's chosen
    // resolution; -1 when none is.
    void SelectCurrentDisplayMode();
    // Applies mode `index` and starts the keep-settings countdown; false, changing nothing, for
    // an index outside the list.
    bool TryDisplayMode(int32_t index);
    // The countdown's step: the popup shows each new whole second; at 0 or below the popup
    // closes and the mode is reverted.
    void UpdateKeepSettingsCountdown(float dt);
    // Keep: the selected mode becomes the applied one, stored in the current profile's video
    // settings (its save armed in 1 s). Otherwise the applied mode comes back; with none, the
    // display's full size.
    void ConfirmDisplayMode(bool keep);

    int32_t Count() const { return m_count; }
    const cString& Name(int32_t index) const { return m_names[index]; }
    int32_t SelectedIndex() const { return m_selected; }
    int32_t AppliedIndex() const { return m_applied; }
    float KeepSettingsCountdown() const { return m_countdown; }

private:
    // The size of mode `index` of the main display; false outside the list.
    bool ModeSize(int32_t index, int32_t& width, int32_t& height) const;

    static inline DisplayModes* s_current = nullptr;

    ApplyVideoMode m_apply;
    cString m_names[kMaxModes];
    int32_t m_count = 0;
    int32_t m_selected = -1;
    int32_t m_applied = -1;
    float m_countdown = -1.0f;
};
