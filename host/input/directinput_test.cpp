#include "host/input/directinput.h"

#include "host/input/window_focus.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Window handles are only compared, so small integers serve as distinct windows.
HWND Window(intptr_t n)
{
    return reinterpret_cast<HWND>(n);
}

// A buffered keyboard set up the usual way: keyboard format, non-exclusive foreground level
// on window 1, a buffer of `bufferSize` events, acquired.
class DirectInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        input_host::ResetDirectInput();
        input_host::SetActiveWindow(Window(1));
        input_host::SetForegroundWindow(Window(1));
        void* created = nullptr;
        ASSERT_EQ(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                     &created, nullptr),
                  DI_OK);
        m_input = static_cast<IDirectInput8W*>(created);
        ASSERT_EQ(m_input->CreateDevice(GUID_SysKeyboard, &m_keyboard, nullptr), DI_OK);
        ASSERT_EQ(m_keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(m_keyboard->SetCooperativeLevel(Window(1), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        // Four events, fewer than the eight-entry read array, so a test can overflow the buffer
        // while one read still takes everything it holds.
        DIPROPDWORD bufferSize{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 4};
        ASSERT_EQ(m_keyboard->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph), DI_OK);
        ASSERT_EQ(m_keyboard->Acquire(), DI_OK);
    }
    void TearDown() override
    {
        m_keyboard->Unacquire();
        m_keyboard->Release();
        m_input->Release();
        input_host::SetActiveWindow(nullptr);
        input_host::SetForegroundWindow(nullptr);
    }

    HRESULT Read(DWORD& count)
    {
        // The count goes in as the array's 8 entries and comes back as the number read.
        count = static_cast<DWORD>(m_events.size());
        return m_keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), m_events.data(), &count, 0);
    }

    IDirectInput8W* m_input = nullptr;
    IDirectInputDevice8W* m_keyboard = nullptr;
    std::array<DIDEVICEOBJECTDATA, 8> m_events{};
};

TEST_F(DirectInputTest, KeyEventsAreReadInOrderAndOnlyOnce)
{
    input_host::KeyEvent(0x11, true);
    input_host::KeyEvent(0x11, false);
    DWORD count = 0;
    ASSERT_EQ(Read(count), DI_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(m_events[0].dwOfs, 0x11u);
    EXPECT_EQ(m_events[0].dwData, 0x80u);
    EXPECT_EQ(m_events[1].dwData, 0u);
    EXPECT_LT(m_events[0].dwSequence, m_events[1].dwSequence);
    ASSERT_EQ(Read(count), DI_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(DirectInputTest, EventsBeyondTheBufferAreDroppedAndReportedAsOverflow)
{
    // Keys 1 to 6 into a buffer of 4: keys 1 to 4 are kept and 5 and 6 dropped, so the fourth
    // event read has offset 4.
    for (BYTE key = 1; key <= 6; ++key)
        input_host::KeyEvent(key, true);
    DWORD count = 0;
    EXPECT_EQ(Read(count), DI_BUFFEROVERFLOW);
    EXPECT_EQ(count, 4u) << "the buffer holds four events";
    EXPECT_EQ(m_events[3].dwOfs, 4u) << "the oldest events are kept";
    EXPECT_EQ(Read(count), DI_OK) << "the overflow is reported once";
}

TEST_F(DirectInputTest, LeavingTheForegroundLosesTheDeviceUntilItIsInFrontAgain)
{
    // The next key event runs the focus check, which drops the keyboard's acquisition and buffer
    // and marks the loss.
    input_host::SetForegroundWindow(Window(2));
    input_host::KeyEvent(0x1E, true);
    DWORD count = 0;
    EXPECT_EQ(Read(count), DIERR_INPUTLOST);
    EXPECT_EQ(Read(count), DIERR_NOTACQUIRED) << "the loss is reported once";
    EXPECT_EQ(m_keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);

    input_host::SetForegroundWindow(Window(1));
    EXPECT_EQ(m_keyboard->Acquire(), DI_OK);
    ASSERT_EQ(Read(count), DI_OK);
    // The loss cleared the buffer, and the press came after it, so nothing is waiting.
    EXPECT_EQ(count, 0u) << "events while in the background are not delivered";
}

TEST_F(DirectInputTest, CreationRefusesWhatIsNotTheKeyboardInterface)
{
    void* created = nullptr;
    EXPECT_EQ(DirectInput8Create(GetModuleHandleW(nullptr), 0x0700, IID_IDirectInput8W, &created, nullptr),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(created, nullptr);
    IDirectInputDevice8W* device = nullptr;
    // An interface identifier is neither the keyboard GUID nor the mouse GUID.
    EXPECT_EQ(m_input->CreateDevice(IID_IDirectInput8W, &device, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(device, nullptr);

    input_host::SetDirectInputAvailable(false);
    EXPECT_EQ(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                 &created, nullptr),
              DIERR_GENERIC);
    EXPECT_EQ(created, nullptr);
    // Restored here so the switch does not outlast the test.
    input_host::SetDirectInputAvailable(true);
}

}

namespace {

TEST_F(DirectInputTest, TheMouseBuffersMotionAndLosesItsInputOnDemand)
{
    IDirectInputDevice8W* mouse = nullptr;
    ASSERT_EQ(m_input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    EXPECT_EQ(mouse->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM) << "a mouse takes the mouse format";
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(mouse->SetCooperativeLevel(Window(1), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    DIPROPDWORD bufferSize{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 32};
    ASSERT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph), DI_OK);
    // No loss is pending yet, so an unacquired device reports DIERR_NOTACQUIRED.
    EXPECT_EQ(mouse->Poll(), DIERR_NOTACQUIRED);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(input_host::MouseDeviceCount(), 1);
    // The fixture's keyboard is the only keyboard.
    EXPECT_EQ(input_host::KeyboardDeviceCount(), 1);

    input_host::MouseEvent(DIMOFS_Y, -3);
    input_host::KeyEvent(0x11, true);
    std::array<DIDEVICEOBJECTDATA, 4> events{};
    DWORD count = 4;
    ASSERT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &count, 0), DI_OK);
    ASSERT_EQ(count, 1u) << "key events do not reach the mouse";
    EXPECT_EQ(events[0].dwOfs, DIMOFS_Y);
    EXPECT_EQ(static_cast<int32_t>(events[0].dwData), -3);

    // Queues two failures: Poll reports the loss once, two Acquire calls fail, and the third
    // succeeds.
    input_host::LoseMouseInput(2);
    EXPECT_EQ(mouse->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(mouse->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(mouse->Acquire(), DIERR_INPUTLOST);
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->Poll(), DI_NOEFFECT);
    // Released while still acquired; the destructor takes the mouse out of the registry, so later
    // events skip it.
    mouse->Release();
}

}  // namespace
