#include "engine/render/platform/device_object_registry.h"

void cRIDeviceObjectRegistry::AddContext(cRIContextWDX9* context)
{
    EnterCriticalSection(m_lock);
    m_contexts.PushBack(context);
    LeaveCriticalSection(m_lock);
}

void cRIDeviceObjectRegistry::RemoveContext(cRIContextWDX9* context)
{
    EnterCriticalSection(m_lock);
    const int32_t index = m_contexts.IndexOf(context);
    if (index >= 0)
        m_contexts.RemoveAt(index);
    LeaveCriticalSection(m_lock);
}
