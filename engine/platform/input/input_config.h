#pragma once
// The input configurations: which devices feed which hubs with which bindings.
//
// cWin32XBoxInputConfig, the default, made by the game object's Init through its factory for
// the targets the game object sets (cInputConfig::cTargetScope): the DirectInput mouse bound to
// the game window; one pad device per user index 0..3 added to the input manager and linked to
// player hub i; the window device linked to player hub 0, which becomes global, and to the
// keyboard hub, which becomes global too. Pad bindings, in order: pad buttons 0..15 to logical
// buttons 0..15; the directional pad to axis 7 (left -1, right +1) and axis 8 (up +1, down -1);
// the left trigger to axis 4, the right trigger to axis 5, and both to axis 6 (left -1, right
// +1); sticks 0..3 to axes 0..3. Keyboard hub bindings: window-device buttons 0..254 to logical
// buttons 0..254, axes 0 and 1 to axes 0 and 1. A DirectInput mouse that cannot be bound stays
// unbound; the rest is built regardless. Made and destroyed under the locks of the input update
// jobs; main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute_enum.h"
#include "host/win32/win32_types.h"

class cInputHID;
class cInputHub;
class cXInputHID;

// The hubs and the window the configurations bind devices to.
struct cInputConfigTargets {
    static constexpr int kPlayerCount = 4;

    cInputHub* playerHubs[kPlayerCount] = {};
    cInputHub* keyboardHub = nullptr;
    HWND window = nullptr;
};

class cInputConfig : public cObject {
    BRISOLT_CLASS(cInputConfig, cObject);

public:
    // The targets of configurations made through their factories: those of the innermost live
    // scope, none outside every scope.
    static const cInputConfigTargets& Targets();

    // Gives configurations made during its life these targets.
    class cTargetScope {
    public:
        explicit cTargetScope(const cInputConfigTargets& targets);
        ~cTargetScope();
        cTargetScope(const cTargetScope&) = delete;
        cTargetScope& operator=(const cTargetScope&) = delete;

    private:
        const cInputConfigTargets* m_previous;
    };

private:
    static inline const cInputConfigTargets* s_targets = nullptr;
};

// The enumerations the input configurations name their buttons, axes, mouse axes and keys by;
// registered only: no value list of theirs is read by this program.
class ecInputConfig_Button : public cAttributeEnumItem {
    BRISOLT_CLASS(ecInputConfig_Button, cAttributeEnumItem);
};
class ecInputConfig_Axis : public cAttributeEnumItem {
    BRISOLT_CLASS(ecInputConfig_Axis, cAttributeEnumItem);
};
class ecInputConfig_MouseAxis : public cAttributeEnumItem {
    BRISOLT_CLASS(ecInputConfig_MouseAxis, cAttributeEnumItem);
};
class ecKeys : public cAttributeEnumItem {
    BRISOLT_CLASS(ecKeys, cAttributeEnumItem);
};

class cWin32XBoxInputConfig : public cInputConfig {
    BRISOLT_CLASS(cWin32XBoxInputConfig, cInputConfig);

public:
    static constexpr int kPlayerCount = cInputConfigTargets::kPlayerCount;

    // For the targets of cInputConfig::Targets().
    cWin32XBoxInputConfig();
    // Needs an input manager; without one, links nothing.
    explicit cWin32XBoxInputConfig(const cInputConfigTargets& targets);
    cWin32XBoxInputConfig(cInputHub* const (&playerHubs)[kPlayerCount], HWND gameWindow);
    // Unlinks what it linked.
    ~cWin32XBoxInputConfig() override;

    cXInputHID* Pad(int player) const;

private:
    void BindPad(cInputHub& hub, const cXInputHID& pad);
    void BindKeyboard(cInputHub& hub, cInputHID& windowDevice);

    cWPtr m_hubs[kPlayerCount];
    cWPtr m_keyboardHub;
    cWPtr m_pads[kPlayerCount];
    cWPtr m_windowDevice;
};
