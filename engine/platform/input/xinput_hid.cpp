/*
 * Reads XInput pads for the engine's input system in two halves. On the input update thread,
 * cXInputHIDUpdateJob::Step polls every listed device under the job's lock, and each poll appends
 * one sample to that device's write buffer. The main thread calls SwapBuffers under the same lock,
 * so the filled buffer becomes the read buffer, and Update phase 1 then replays its changed
 * samples as button, axis and pointer inputs. Open must run after a job exists, because it joins
 * the job found through the shared job pointer; Close stops the motors and leaves that job.
 */
#include "engine/platform/input/xinput_hid.h"

#include "engine/core/app/synchronised_clock.h"
#include "host/win32/threads.h"

#include <algorithm>
#include <atomic>
#include <iterator>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cXInputHID);
BRISOLT_REGISTER_CLASS(cXInputHIDUpdateJob);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cXInputKeyboardHID);

namespace {

// Identity base; the constructor adds the user index, so each pad index gets its own identity.
constexpr uint32_t kPadIdentity = 0x58495030;
// The two trigger buttons come straight after the 14 bit buttons of kButtonBits.
constexpr int32_t kLeftTriggerButton = 14;
constexpr int32_t kRightTriggerButton = 15;

// Pad button bits in the order of their button codes 0..13.
constexpr WORD kButtonBits[] = {
    XINPUT_GAMEPAD_DPAD_UP,    XINPUT_GAMEPAD_DPAD_DOWN,     XINPUT_GAMEPAD_DPAD_LEFT,      XINPUT_GAMEPAD_DPAD_RIGHT,
    XINPUT_GAMEPAD_START,      XINPUT_GAMEPAD_BACK,          XINPUT_GAMEPAD_LEFT_THUMB,     XINPUT_GAMEPAD_RIGHT_THUMB,
    XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER, XINPUT_GAMEPAD_A,          XINPUT_GAMEPAD_B,
    XINPUT_GAMEPAD_X,          XINPUT_GAMEPAD_Y,
};

// Set by the most recently constructed job and cleared only by that same job's destructor.
std::atomic<cXInputHIDUpdateJob*> gPadJob{nullptr};

// Copies one XInput report into cPadState, with thumbs ordered left x, left y, right x, right y so
// that axis / 2 picks the stick.
cXInputHID::cPadState StateOf(const XINPUT_GAMEPAD& pad)
{
    return {pad.wButtons, pad.bLeftTrigger, pad.bRightTrigger, {pad.sThumbLX, pad.sThumbLY, pad.sThumbRX, pad.sThumbRY}};
}

}

cXInputHID::cXInputHID(uint32_t userIndex) : m_userIndex(userIndex)
{
    Name.Format("%s%d", "XINPUTHID", static_cast<int>(userIndex));
    Identity = kPadIdentity + userIndex;
}

cXInputHID::~cXInputHID()
{
    if (m_open)
        Close();
}

// Any other value of which is ignored; for example 0.5 × 255 = 127.5 truncates to 127.
void cXInputHID::SetTriggerThreshold(int32_t which, float value)
{
    if (which == 2)
        m_triggerThreshold = static_cast<int32_t>(value * 255.0f);
}

// Other values of which are ignored; for example 0.5 × 32767 = 16383.5 truncates to 16383.
void cXInputHID::SetDeadZone(int32_t which, float value)
{
    if (which == 0 || which == 1)
        m_deadZones[which] = static_cast<int32_t>(value * 32767.0f);
}

// Mode 0 or 1 sets that one motor from levels[0], and mode 2 sets both from levels[0] and
// levels[1]; any other mode changes nothing but still resends the stored levels.
void cXInputHID::SetRumble(int32_t mode, const float* levels)
{
    if (mode == 0 || mode == 1) {
        m_motors[mode] = levels[0];
    } else if (mode == 2) {
        m_motors[0] = levels[0];
        m_motors[1] = levels[1];
    }
    SendMotors();
}

void cXInputHID::SendMotors()
{
    // Levels 0..1 scale to the full motor range; for example 0.5 gives 32767 and 1.0 gives 65535.
    XINPUT_VIBRATION vibration{static_cast<WORD>(m_motors[0] * 65535.0f), static_cast<WORD>(m_motors[1] * 65535.0f)};
    XInputSetState(m_userIndex, &vibration);
}

void cXInputHID::Open()
{
    cInputHID::Open();
    // Cleared so that the first processed sample is compared with an all-zero state.
    m_current = {};
    m_previous = {};
    const float stop[2] = {0.0f, 0.0f};
    SetRumble(2, stop);
    // With no job constructed, the device is never sampled.
    if (cXInputHIDUpdateJob* job = cXInputHIDUpdateJob::Instance())
        job->AddDevice(this);
}

void cXInputHID::Close()
{
    const float stop[2] = {0.0f, 0.0f};
    SetRumble(2, stop);
    if (cXInputHIDUpdateJob* job = cXInputHIDUpdateJob::Instance())
        job->RemoveDevice(this);
    cInputHID::Close();
}

void cXInputHID::ResetState()
{
    m_current = {};
    m_previous = {};
    // Sends zero on each of the 16 buttons and 4 axes, so the hub sees nothing left held.
    for (int32_t button = 0; button < kButtonCount; ++button)
        SendButton(button, 0.0f, 1.0f);
    for (int32_t axis = 0; axis < kAxisCount; ++axis)
        SendAxis(axis, 0.0f, -1.0f, 1.0f);
    const float stop[2] = {0.0f, 0.0f};
    SetRumble(2, stop);
    // During Update phase 1, m_currentSample indexes the sample being processed; cutting the read
    // buffer just after it drops the later samples of the batch and ends Update's loop. Outside
    // Update it is -1, so nothing is cut.
    cArray<cSample>& read = m_buffers[1 - m_write];
    if (m_currentSample >= 0 && m_currentSample + 1 < read.Count())
        read.SetCount(m_currentSample + 1);
}

void cXInputHID::Update(int32_t phase, uint64_t elapsedMs, uint64_t nowMs)
{
    // Phase 0 comes from the job's Step on the input update thread; phase 1 runs on the main
    // thread after SwapBuffers; any other phase does nothing.
    if (phase == 0) {
        Sample(elapsedMs);
        return;
    }
    if (phase != 1)
        return;
    // The buffer not being written is the one filled before the last swap.
    cArray<cSample>& read = m_buffers[1 - m_write];
    const auto nowLow = static_cast<uint32_t>(nowMs);
    const auto nowHigh = static_cast<uint32_t>(nowMs >> 32);
    // The loop index is a member so that ResetState, reached through Process on a disconnect,
    // knows where the batch stands.
    for (m_currentSample = 0; m_currentSample < read.Count(); ++m_currentSample) {
        const cSample sample = read[m_currentSample];
        DeliverRaw(0, 0, nowLow, nowHigh);
        // Unchanged samples still reach DeliverRaw with their times, but Process is not called for
        // them.
        if (sample.changed)
            Process(sample);
        DeliverRaw(static_cast<uint32_t>(sample.elapsedMs), static_cast<uint32_t>(sample.elapsedMs >> 32), nowLow,
                   nowHigh);
    }
    // Emptied so that the next swap hands the poller an empty write buffer.
    read.Clear();
    m_currentSample = -1;
}

void cXInputHID::SwapBuffers()
{
    // Runs under the job's lock, so no poll pushes between the flip and the main thread's read.
    m_write = 1 - m_write;
}

void cXInputHID::Sample(uint64_t elapsedMs)
{
    // A sample starts out invalid, unchanged and with a zero state.
    cSample sample{false, false, {}, elapsedMs};
    XINPUT_STATE state;
    // Changed only on the first failure after a connection, so a lost pad yields exactly one
    // changed invalid sample; later failures push unchanged ones.
    if (XInputGetState(m_userIndex, &state) != ERROR_SUCCESS) {
        sample.changed = m_connected;
        m_connected = false;
    } else {
        // A reconnection always counts as changed, even if the packet number happens to match the
        // last one seen.
        if (!m_connected || state.dwPacketNumber != m_lastPacket) {
            sample.changed = true;
            sample.state = StateOf(state.Gamepad);
            m_lastPacket = state.dwPacketNumber;
        }
        sample.valid = true;
        m_connected = true;
    }
    // Every poll pushes a sample, whether or not it changed.
    m_buffers[m_write].PushBack(sample);
}

void cXInputHID::Process(const cSample& sample)
{
    m_previous = m_current;
    m_current = sample.state;
    // The edge is tracked with m_wasValid on the main thread, apart from m_connected, which the
    // polling thread writes.
    if (sample.valid && !m_wasValid) {
        m_wasValid = true;
        SendPointerEvent(kPointerPadConnected);
    } else if (!sample.valid && m_wasValid) {
        m_wasValid = false;
        SendPointerEvent(kPointerPadDisconnected);
        // ResetState zeroes both states, so the comparisons below find no difference and send
        // nothing more.
        ResetState();
    }
    for (int32_t code = 0; code < static_cast<int32_t>(std::size(kButtonBits)); ++code) {
        const WORD bit = kButtonBits[code];
        if ((m_current.buttons & bit) != (m_previous.buttons & bit))
            SendButton(code, (m_current.buttons & bit) ? 1.0f : 0.0f, 1.0f);
    }
    if (m_current.leftTrigger != m_previous.leftTrigger)
        SendButton(kLeftTriggerButton, TriggerValue(m_current.leftTrigger, m_triggerThreshold), 1.0f);
    if (m_current.rightTrigger != m_previous.rightTrigger)
        SendButton(kRightTriggerButton, TriggerValue(m_current.rightTrigger, m_triggerThreshold), 1.0f);
    for (int32_t axis = 0; axis < kAxisCount; ++axis) {
        if (m_current.thumbs[axis] != m_previous.thumbs[axis])
            SendAxis(axis, StickValue(m_current.thumbs[axis], m_deadZones[axis / 2]), -1.0f, 1.0f);
    }
}

// Values within ±deadZone read 0, and the remainder is rescaled to -1..1. The negative side
// divides by 32768 - deadZone because int16 reaches -32768: with deadZone 7849, -32768 gives
// -24919 / 24919 = -1 and 32767 gives 1.
float cXInputHID::StickValue(int32_t raw, int32_t deadZone)
{
    if (raw < -deadZone)
        return static_cast<float>(raw + deadZone) / static_cast<float>(32768 - deadZone);
    if (raw > deadZone)
        return static_cast<float>(raw - deadZone) / static_cast<float>(32767 - deadZone);
    return 0.0f;
}

// With threshold 30, raw 31 gives 1 / 225. A threshold of 255 or more returns 1 for any raw at or
// above it, so 255 - threshold is never a zero divisor.
float cXInputHID::TriggerValue(int32_t raw, int32_t threshold)
{
    if (raw < threshold)
        return 0.0f;
    if (threshold >= 255)
        return 1.0f;
    return std::clamp(static_cast<float>(raw - threshold) / static_cast<float>(255 - threshold), 0.0f, 1.0f);
}

cXInputHIDUpdateJob::cXInputHIDUpdateJob()
{
    gPadJob.store(this);
}

cXInputHIDUpdateJob::~cXInputHIDUpdateJob()
{
    cXInputHIDUpdateJob* self = this;
    // Clears the pointer only while it still names this job, so destroying an older job leaves a
    // newer one registered.
    gPadJob.compare_exchange_strong(self, nullptr);
}

cXInputHIDUpdateJob* cXInputHIDUpdateJob::Instance()
{
    return gPadJob.load();
}

bool cXInputHIDUpdateJob::Step()
{
    // Returns false without sleeping or polling.
    if (!g_enableBrisoltInputSystem.load())
        return false;
    Sleep(5);
    const uint64_t now = GetSynchronisedTime();
    // Time since the previous step; the first step measures from 0.
    const uint64_t elapsed = now - m_lastStep;
    m_lastStep = now;
    // Taken after the 5 ms sleep, so a swap on the main thread waits only while pads are polled,
    // never through the sleep.
    cThreadLockGuard guard(m_lock);
    for (cXInputHID* device : m_devices)
        device->Update(0, elapsed, now);
    return true;
}

void cXInputHIDUpdateJob::AddDevice(cXInputHID* device)
{
    cThreadLockGuard guard(m_lock);
    // An already listed pad is not added again, so it is never polled twice in one step.
    if (m_devices.IndexOf(device) < 0)
        m_devices.PushBack(device);
}

void cXInputHIDUpdateJob::RemoveDevice(cXInputHID* device)
{
    cThreadLockGuard guard(m_lock);
    m_devices.Remove(device);
}

int32_t cXInputHIDUpdateJob::DeviceCount()
{
    cThreadLockGuard guard(m_lock);
    return m_devices.Count();
}
