#pragma once
// The XInput pads of the engine input system.
//
// cXInputHID, one per pad user index (0..3), made by the input configuration. The input update
// thread samples the pad every 5 ms into the device's write buffer (phase 0, under its job's
// lock); the main thread's scheduler tick swaps the buffers under the same lock and then turns
// each changed sample into button, axis and pointer inputs (phase 1):
//   buttons 0..13 from the pad's button bits (up, down, left, right, start, back, left and
//   right stick presses, left and right shoulders, A, B, X, Y), buttons 14 and 15 from the
//   left and right triggers, axes 0..3 from the left and right sticks' x and y;
//   pointer event 6 when the pad appears, 7 when it goes (its inputs then return to 0).

#include "engine/core/app/thread_lock.h"
#include "engine/core/containers/array.h"
#include "engine/platform/input/input_hid.h"
#include "engine/platform/input/input_manager.h"
#include "host/input/xinput.h"

#include <cstdint>

class cXInputHID : public cInputHID {
    BRISOLT_CLASS(cXInputHID, cInputHID);

public:
    struct cPadState {
        WORD buttons;
        BYTE leftTrigger;
        BYTE rightTrigger;
        int16_t thumbs[4];      // left x, left y, right x, right y
        bool operator==(const cPadState&) const = default;
    };
    struct cSample {
        bool valid;
        bool changed;
        cPadState state;
        uint64_t elapsedMs;
    };

    // The pad's inputs: buttons 0..15 and axes 0..3 (see above).
    static constexpr int32_t kButtonCount = 16;
    static constexpr int32_t kAxisCount = 4;

    // Name "XINPUTHID<n>", identity 0x58495030 + n.
    explicit cXInputHID(uint32_t userIndex);
    // Closes the device when it is open.
    ~cXInputHID() override;

    bool IsConnected() const override { return m_connected; }
    // Which 2: the trigger threshold, value x 255 (triggers read 0..255).
    void SetTriggerThreshold(int32_t which, float value) override;
    // Which 0 the left stick, 1 the right: value x 32767.
    void SetDeadZone(int32_t which, float value) override;
    void SetRumble(int32_t mode, const float* levels) override;
    // Clears the pad states, stops the motors and joins the pad update job's list.
    void Open() override;
    void Close() override;
    void ResetState() override;
    void Update(int32_t phase, uint64_t elapsedMs, uint64_t nowMs) override;
    void SwapBuffers() override;

    uint32_t UserIndex() const { return m_userIndex; }
    int32_t LeftDeadZone() const { return m_deadZones[0]; }
    int32_t RightDeadZone() const { return m_deadZones[1]; }
    int32_t TriggerThreshold() const { return m_triggerThreshold; }

    // Stick and trigger shaping.
    static float StickValue(int32_t raw, int32_t deadZone);
    static float TriggerValue(int32_t raw, int32_t threshold);

private:
    void Sample(uint64_t elapsedMs);
    void Process(const cSample& sample);
    void SendMotors();

    uint32_t m_userIndex;
    int32_t m_deadZones[2] = {7849, 8689};
    int32_t m_triggerThreshold = 30;
    DWORD m_lastPacket = static_cast<DWORD>(-1);
    bool m_connected = false;       // as the last poll found it (input update thread)
    bool m_wasValid = false;        // as the last processed sample found it (main thread)
    cArray<cSample> m_buffers[2];
    int32_t m_write = 0;            // index of the write buffer
    cPadState m_current{};
    cPadState m_previous{};
    int32_t m_currentSample = -1;
    float m_motors[2] = {};
};

// The job that samples the open pads on the input update thread.
class cXInputHIDUpdateJob : public cInputUpdateJob {
    BRISOLT_CLASS(cXInputHIDUpdateJob, cInputUpdateJob);

public:
    cXInputHIDUpdateJob();
    ~cXInputHIDUpdateJob() override;

    // The newest job, or null.
    static cXInputHIDUpdateJob* Instance();

    // Nothing while g_enableBrisoltInputSystem is false; else sleeps 5 ms and samples every pad
    // of its list under its lock.
    bool Step() override;
    void Lock() override { m_lock.Lock(); }
    void Unlock() override { m_lock.Unlock(); }

    // Under the lock; adding a listed pad does nothing.
    void AddDevice(cXInputHID* device);
    void RemoveDevice(cXInputHID* device);
    int32_t DeviceCount();

private:
    cThreadLock m_lock;
    uint64_t m_lastStep = 0;
    cArray<cXInputHID*> m_devices;  // open pads; a pad leaves the list when it closes
};

// Registered only.
class cXInputKeyboardHID : public cInputHID {
    BRISOLT_CLASS(cXInputKeyboardHID, cInputHID);
};
