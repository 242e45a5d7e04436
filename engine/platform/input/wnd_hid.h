#pragma once
// cWndHID: the keyboard and mouse as the window messages report them. The window procedure
// queues each message of interest with its window; once per frame (phase 2) the device turns
// the queue into inputs for the hubs that are global or belong to the message's window:
//   keys: button = the virtual key (shift, control and alt as their left or right codes, the
//         keypad's Enter as 43), raw value = the key's character (255 without one); a held
//         left or right modifier also holds the generic one (16 shift, 17 control, 18 alt);
//   mouse: axes 0 and 1 = the position within the window, buttons 1, 2 and 4 = left, right
//          and middle buttons, pointer records 2 (position) and 3 (wheel), pointer events 0
//          (left the window) and 1 (double click), 4 and 5 (application active, inactive).
// Main thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/platform/input/input_hid.h"
#include "host/win32/windows.h"

#include <cstdint>

class cInputHub;

// Set while a window is being moved or sized (between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE).
inline bool g_windowMoving = false;

class cWndHID : public cInputHID {
    BRISOLT_CLASS(cWndHID, cInputHID);

public:
    struct cKeyRecord {
        uint64_t timeMs;
        uint8_t key;
        uint16_t character;
        cWPtr hub;
        bool down;
    };

    static constexpr uint32_t kIdentity = 0x57574E44;

    // Name "WIN32WND_HID", identity kIdentity.
    cWndHID();

    int32_t GetDeviceKind() const override { return 5; }
    // Phase 1: the snapshot of every linked hub named "KeyboardInputHUB" (unless keys are
    // buffered); phase 2: the queued messages.
    void Update(int32_t phase, uint64_t elapsedMs, uint64_t nowMs) override;

    // `window` is the window object whose hub receives the input, `native` its native window.
    void QueueMessage(cObject* window, HWND native, UINT message, WPARAM wParam, LPARAM lParam);
    int32_t QueuedCount() const { return m_queue.Count(); }

    // With buffered keys, keys become records instead of inputs.
    void SetBufferedKeys(bool buffered) { m_bufferedKeys = buffered; }
    const cArray<cKeyRecord>& KeyRecords() const { return m_keyRecords; }
    bool IsTrackingMouse() const { return m_trackingMouse; }

private:
    struct cQueuedMessage {
        cWPtr window;
        HWND native;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    void Handle(const cQueuedMessage& message);
    // Runs `input` for every linked hub that is global or belongs to the window.
    template <typename Input>
    void ForTargetHubs(const cObject* window, Input input);
    void HandleActivation(const cQueuedMessage& message);
    void HandleKey(const cQueuedMessage& message, bool down);
    void HandleMouseMove(const cQueuedMessage& message);
    void HandleMouseButton(const cQueuedMessage& message, int32_t button, bool down);
    void PressKey(cInputHub& hub, int32_t code, float character);

    cArray<cQueuedMessage> m_queue;
    bool m_bufferedKeys = false;
    cArray<cKeyRecord> m_keyRecords;
    bool m_trackingMouse = false;
};
