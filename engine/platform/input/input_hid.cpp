/*
 * Provides the base device's default behaviour: it is never connected, has device kind -1, its
 * tuning and update hooks do nothing, and only the open flag changes. Hubs are held as weak
 * pointers. The Send methods and DeliverRaw fan one input out to every hub that still exists,
 * tagging buttons and axes with the device's identity byte so each hub can match it against its
 * bindings.
 */
#include "engine/platform/input/input_hid.h"

#include "engine/platform/input/input_hub.h"

BRISOLT_REGISTER_CLASS(cInputHID);

cInputHID::cInputHID()
{
    Name.AssignLiteral("UNAMED_HID");
}

bool cInputHID::IsConnected() const
{
    return false;
}

void cInputHID::SetTriggerThreshold(int32_t, float) {}

void cInputHID::SetDeadZone(int32_t, float) {}

void cInputHID::SetRumble(int32_t, const float*) {}

int32_t cInputHID::GetDeviceKind() const
{
    return -1;
}

void cInputHID::Open()
{
    m_open = true;
}

void cInputHID::Close()
{
    m_open = false;
}

void cInputHID::ResetState() {}

void cInputHID::Update(int32_t, uint64_t, uint64_t) {}

void cInputHID::SwapBuffers() {}

void cInputHID::AddHub(cInputHub* hub)
{
    // Linking the same hub twice leaves a single link.
    if (m_hubs.IndexOf(cWPtr(hub)) < 0)
        m_hubs.PushBack(cWPtr(hub));
}

void cInputHID::RemoveHub(cInputHub* hub)
{
    m_hubs.Remove(cWPtr(hub));
}

cInputHub* cInputHID::Hub(int32_t index) const
{
    return static_cast<cInputHub*>(m_hubs[index].Get());
}

void cInputHID::DeliverRaw(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const uint32_t values[4] = {a, b, c, d};
    for (const cWPtr& link : m_hubs) {
        auto* hub = static_cast<cInputHub*>(link.Get());
        // A hub destroyed without unlinking leaves a null weak pointer, which is skipped.
        if (hub == nullptr)
            continue;
        // For example, (0, 0, 7, 0) takes the snapshot, while (1, 2, 3, 4) reaches listeners as a
        // raw event.
        if (a == 0 && b == 0)
            hub->TakeSnapshot();
        else
            hub->RawInput(values);
    }
}

void cInputHID::SendButton(int32_t code, float raw, float fullScale)
{
    for (const cWPtr& link : m_hubs) {
        if (auto* hub = static_cast<cInputHub*>(link.Get()))
            hub->ButtonInput(IdentityByte(), code, raw, fullScale);
    }
}

void cInputHID::SendAxis(int32_t code, float value, float low, float high)
{
    for (const cWPtr& link : m_hubs) {
        if (auto* hub = static_cast<cInputHub*>(link.Get()))
            hub->AxisInput(IdentityByte(), code, value, low, high);
    }
}

void cInputHID::SendPointer(int32_t index, const cPointerRecord& record)
{
    for (const cWPtr& link : m_hubs) {
        if (auto* hub = static_cast<cInputHub*>(link.Get()))
            hub->SetPointerRecord(index, record);
    }
}
