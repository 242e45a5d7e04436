#pragma once
// The input configurations: which devices feed which hubs with which bindings.
//
// cWin32XBoxInputConfig, the default: the DirectInput mouse bound to the game window, one pad
// device per user index 0..3 added to the input manager and linked to player hub i, and the
// window device linked to player hub 0, which becomes global. Pad bindings: pad buttons 0..15
// to logical buttons 0..15; the directional pad to axes 4 (left -1, right +1) and 5 (down -1,
// up +1) and the triggers to axis 6 (left -1, right +1); sticks 0..3 to axes 0..3. Made and
// destroyed under the locks of the input update jobs; main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "host/win32/win32_types.h"

class cInputHub;
class cXInputHID;

class cInputConfig : public cObject {
    BRISOLT_CLASS(cInputConfig, cObject);
};

class cWin32XBoxInputConfig : public cInputConfig {
    BRISOLT_CLASS(cWin32XBoxInputConfig, cInputConfig);

public:
    static constexpr int kPlayerCount = 4;

    // Needs an input manager; without one, links nothing.
    cWin32XBoxInputConfig(cInputHub* const (&playerHubs)[kPlayerCount], HWND gameWindow);
    // Unlinks what it linked.
    ~cWin32XBoxInputConfig() override;

    cXInputHID* Pad(int player) const;

private:
    void BindPad(cInputHub& hub, const cXInputHID& pad);

    cWPtr m_hubs[kPlayerCount];
    cWPtr m_pads[kPlayerCount];
    cWPtr m_windowDevice;
};
