/*
 * Runs a Direct3D 9 occlusion query for the current platform. The constructor makes the device
 * query and enters the platform's list. Begin and EndAndPoll issue the query and poll for its
 * answer. The device-loss pair drops the query and makes it again, idle.
 */
#include "engine/render/platform/occlusion_query.h"

#include "engine/render/platform/platform.h"

cRIOcclusionQuery::cRIOcclusionQuery()
{
    // Without a platform or device, m_query stays null, and Begin and EndAndPoll then do nothing.
    RecreateDeviceQuery();
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->RegisterQuery(this);
}

cRIOcclusionQuery::~cRIOcclusionQuery()
{
    ReleaseDeviceQuery();
}

void cRIOcclusionQuery::Begin()
{
    if (m_state != 0 || m_query == nullptr)
        return;
    m_query->Issue(D3DISSUE_BEGIN);
    m_state = 1;
}

void cRIOcclusionQuery::EndAndPoll()
{
    if (m_query == nullptr)
        return;
    if (m_state == 1)
        m_query->Issue(D3DISSUE_END);
    DWORD pixels = 0;
    // With flags 0, GetData polls without flushing. S_FALSE means pending, and each such poll
    // raises the state by one. Any other result leaves the state and the count as they were.
    const HRESULT result = m_query->GetData(&pixels, sizeof pixels, 0);
    if (result == S_OK) {
        m_state = 0;
        m_pixels.store(pixels, std::memory_order_relaxed);
    } else if (result == S_FALSE) {
        ++m_state;
        m_pixels.store(kPending, std::memory_order_relaxed);
    }
}

void cRIOcclusionQuery::ReleaseDeviceQuery()
{
    if (m_query != nullptr)
        m_query->Release();
    m_query = nullptr;
}

void cRIOcclusionQuery::RecreateDeviceQuery()
{
    ReleaseDeviceQuery();
    m_state = 0;
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform != nullptr && platform->Device() != nullptr)
        platform->Device()->CreateQuery(D3DQUERYTYPE_OCCLUSION, &m_query);
}
