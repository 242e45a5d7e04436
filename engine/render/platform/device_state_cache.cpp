#include "engine/render/platform/device_state_cache.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint8_t, 41> kTrackedStates = {
    7,   8,   9,   14,  15,  19,  20,  22,  23,  27,  52,  53,  54,  55,  56,  57,  58,  59,  154, 161, 162,
    168, 171, 174, 175, 176, 181, 185, 186, 187, 188, 189, 190, 191, 192, 194, 195, 206, 207, 208, 209};

constexpr std::array<bool, cRIDeviceStateCache::kRenderStates> TrackedTable()
{
    std::array<bool, cRIDeviceStateCache::kRenderStates> table{};
    for (const uint8_t state : kTrackedStates)
        table[state] = true;
    return table;
}

constexpr std::array<bool, cRIDeviceStateCache::kRenderStates> kTracked = TrackedTable();

}  // namespace

bool cRIDeviceStateCache::IsTracked(DWORD state)
{
    return state < DWORD(kRenderStates) && kTracked[state];
}

void cRIDeviceStateCache::SetRenderState(IDirect3DDevice9* device, DWORD state, DWORD value)
{
    if (IsTracked(state)) {
        if (m_renderKnown[state] && m_renderStates[state] == value)
            return;
        m_renderKnown[state] = true;
        m_renderStates[state] = value;
    }
    if (device != nullptr)
        device->SetRenderState(state, value);
}

void cRIDeviceStateCache::SetSamplerState(IDirect3DDevice9* device, DWORD stage, DWORD type, DWORD value)
{
    if (stage < DWORD(kStages) && type < DWORD(kSamplerStates)) {
        if (m_samplerKnown[stage][type] && m_samplerStates[stage][type] == value)
            return;
        m_samplerKnown[stage][type] = true;
        m_samplerStates[stage][type] = value;
    }
    if (device != nullptr)
        device->SetSamplerState(stage, type, value);
}

void cRIDeviceStateCache::Forget()
{
    std::fill(std::begin(m_renderKnown), std::end(m_renderKnown), false);
    for (auto& stage : m_samplerKnown)
        std::fill(std::begin(stage), std::end(stage), false);
}
