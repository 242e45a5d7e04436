/*
 * Sets up Win32 input for kPlayerCount players: cWin32XBoxInputConfig creates one cXInputHID pad
 * per player, adds it to the input manager, links it to that player's hub with a fixed button and
 * axis map, binds the DirectInput mouse to the game window, and links the window device to player
 * 0's hub and to an optional keyboard hub. Targets come from the constructor arguments or, for the
 * default constructor, from the cTargetScope active at construction. Linking and unlinking run
 * while the current input update thread's jobs are locked, and the destructor unlinks what the
 * constructor linked.
 */
#include "engine/platform/input/input_config.h"

#include "engine/platform/input/direct_input_hid.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/input/xinput_hid.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cInputConfig);
BRISOLT_REGISTER_CLASS(cWin32XBoxInputConfig);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(ecInputConfig_Button);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(ecInputConfig_Axis);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(ecInputConfig_MouseAxis);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(ecKeys);

namespace {

// A pad button fed into a hub axis with a signed scale.
struct cPadAxisBinding {
    int32_t button;
    uint8_t axis;
    float scale;
};

// Opposite signs on a shared axis make one axis out of two buttons: left gives scale -1 on axis 7
// and right +1, and axis 6 takes both triggers the same way.
constexpr cPadAxisBinding kPadAxisBindings[] = {
    {2, 7, -1.0f}, {3, 7, 1.0f},    // directional pad left, right
    {0, 8, 1.0f}, {1, 8, -1.0f},    // directional pad up, down
    {14, 4, 1.0f}, {15, 5, 1.0f},   // left trigger, right trigger
    {14, 6, -1.0f}, {15, 6, 1.0f},  // both triggers on one axis
};

// Keyboard button codes 0..254, each fitting the uint8_t hub index.
constexpr int32_t kKeyboardButtonCount = 255;
constexpr int32_t kKeyboardAxisCount = 2;

// Holds the locks of the input update jobs for its lifetime.
class cInputJobsLock {
public:
    cInputJobsLock() { Each(&cInputUpdateJob::Lock); }
    ~cInputJobsLock() { Each(&cInputUpdateJob::Unlock); }

private:
    // Without a current input update thread nothing is locked or unlocked; null entries and
    // objects that are not cInputUpdateJob are skipped.
    static void Each(void (cInputUpdateJob::*step)())
    {
        cInputUpdateThread* thread = cInputUpdateThread::Current();
        if (thread == nullptr)
            return;
        for (cObject* job : thread->Jobs().GetInstances()) {
            if (job != nullptr && job->IsA(cInputUpdateJob::Class()))
                (static_cast<cInputUpdateJob*>(job)->*step)();
        }
    }
};

}

const cInputConfigTargets& cInputConfig::Targets()
{
    // A function-local static, so the reference returned outside any scope stays valid.
    static const cInputConfigTargets kNone;
    return s_targets != nullptr ? *s_targets : kNone;
}

// Keeps the previous pointer and restores it on destruction, so scopes nest; only the address is
// stored, so the targets must outlive the scope.
cInputConfig::cTargetScope::cTargetScope(const cInputConfigTargets& targets) : m_previous(s_targets)
{
    s_targets = &targets;
}

cInputConfig::cTargetScope::~cTargetScope()
{
    s_targets = m_previous;
}

namespace {

// Copies only the player hubs and the window; keyboardHub keeps its default.
cInputConfigTargets PlayerTargets(cInputHub* const (&playerHubs)[cInputConfigTargets::kPlayerCount], HWND window)
{
    cInputConfigTargets targets;
    for (int player = 0; player < cInputConfigTargets::kPlayerCount; ++player)
        targets.playerHubs[player] = playerHubs[player];
    targets.window = window;
    return targets;
}

}  // namespace

// Takes the targets of the innermost active cTargetScope, or the empty targets outside one.
cWin32XBoxInputConfig::cWin32XBoxInputConfig() : cWin32XBoxInputConfig(Targets()) {}

cWin32XBoxInputConfig::cWin32XBoxInputConfig(cInputHub* const (&playerHubs)[kPlayerCount], HWND gameWindow)
    : cWin32XBoxInputConfig(PlayerTargets(playerHubs, gameWindow))
{
}

cWin32XBoxInputConfig::cWin32XBoxInputConfig(const cInputConfigTargets& targets)
{
    cInputHub* const (&playerHubs)[kPlayerCount] = targets.playerHubs;
    const HWND gameWindow = targets.window;
    cInputManager* manager = cInputManager::Instance();
    // Without an input manager nothing is created, linked or bound.
    if (manager == nullptr)
        return;
    cInputJobsLock locks;
    cInputHID* windowDevice = manager->FindDevice("WIN32WND_HID");
    if (cInputHID* mouse = manager->FindDevice("DIRECTINPUT_HID"); mouse != nullptr && mouse->IsA(cDirectInputHID::Class()))
        static_cast<cDirectInputHID*>(mouse)->BindToWindow(gameWindow);
    for (int player = 0; player < kPlayerCount; ++player) {
        auto* pad = new (PoolIndex()) cXInputHID(static_cast<uint32_t>(player));
        if (pad == nullptr)
            continue;
        manager->AddDevice(pad);
        if (!pad->IsOpen())
            pad->Open();
        // The pad and hub are stored even when the hub is null, so Pad(player) still returns the
        // pad; only a non-null hub is linked and bound.
        m_pads[player] = pad;
        m_hubs[player] = playerHubs[player];
        if (playerHubs[player] != nullptr) {
            playerHubs[player]->LinkDevice(pad);
            BindPad(*playerHubs[player], *pad);
        }
    }
    if (windowDevice != nullptr && playerHubs[0] != nullptr) {
        playerHubs[0]->LinkDevice(windowDevice);
        // Player 0's hub also takes the window device and is marked Global.
        playerHubs[0]->Global = true;
    }
    m_windowDevice = windowDevice;
    if (windowDevice != nullptr && targets.keyboardHub != nullptr)
        BindKeyboard(*targets.keyboardHub, *windowDevice);
}

cWin32XBoxInputConfig::~cWin32XBoxInputConfig()
{
    // Under the same job locks, each stored pad is unlinked from its hub, and the window device
    // from player 0's hub and from the keyboard hub.
    cInputJobsLock locks;
    for (int player = 0; player < kPlayerCount; ++player) {
        auto* hub = static_cast<cInputHub*>(m_hubs[player].Get());
        if (hub == nullptr)
            continue;
        hub->UnlinkDevice(static_cast<cInputHID*>(m_pads[player].Get()));
        if (player == 0)
            hub->UnlinkDevice(static_cast<cInputHID*>(m_windowDevice.Get()));
    }
    if (auto* keyboardHub = static_cast<cInputHub*>(m_keyboardHub.Get()))
        keyboardHub->UnlinkDevice(static_cast<cInputHID*>(m_windowDevice.Get()));
}

cXInputHID* cWin32XBoxInputConfig::Pad(int player) const
{
    // player must be 0..kPlayerCount-1; no range check is made.
    return static_cast<cXInputHID*>(m_pads[player].Get());
}

void cWin32XBoxInputConfig::BindPad(cInputHub& hub, const cXInputHID& pad)
{
    const uint8_t device = pad.IdentityByte();
    // Pad button n and axis n map to hub button n and axis n; button rows pass scale 0 and axis
    // rows 1, with the table's button-to-axis rows added between them.
    for (int32_t button = 0; button < cXInputHID::kButtonCount; ++button)
        hub.AddBinding(kBindButtonToButton, device, button, static_cast<uint8_t>(button), 0.0f);
    for (const cPadAxisBinding& binding : kPadAxisBindings)
        hub.AddBinding(kBindButtonToAxis, device, binding.button, binding.axis, binding.scale);
    for (int32_t axis = 0; axis < cXInputHID::kAxisCount; ++axis)
        hub.AddBinding(kBindAxisToAxis, device, axis, static_cast<uint8_t>(axis), 1.0f);
}

void cWin32XBoxInputConfig::BindKeyboard(cInputHub& hub, cInputHID& windowDevice)
{
    hub.LinkDevice(&windowDevice);
    hub.Global = true;
    // Remembered so the destructor can unlink the window device from this hub.
    m_keyboardHub = &hub;
    const uint8_t device = windowDevice.IdentityByte();
    for (int32_t button = 0; button < kKeyboardButtonCount; ++button)
        hub.AddBinding(kBindButtonToButton, device, button, static_cast<uint8_t>(button), 0.0f);
    for (int32_t axis = 0; axis < kKeyboardAxisCount; ++axis)
        hub.AddBinding(kBindAxisToAxis, device, axis, static_cast<uint8_t>(axis), 1.0f);
}
