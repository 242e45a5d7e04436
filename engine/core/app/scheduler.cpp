#include "engine/core/app/scheduler.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"

#include <algorithm>
#include <bit>

BRISOLT_REGISTER_CLASS(cScheduler);

namespace {

constexpr uint32_t kAllGroups = 31;
constexpr uint32_t kWorldGroup = 2;

// The group index of a group bit (its base-2 logarithm); -1 when the bit names no group.
int32_t GroupIndex(uint32_t groupBit)
{
    if (!std::has_single_bit(groupBit)) {
        return -1;
    }
    const int index = std::countr_zero(groupBit);
    return index < cScheduler::kGroupCount ? index : -1;
}

}

void cScheduler::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("Frequency", &cScheduler::Frequency);
}

cScheduler::cScheduler()
    : m_groups(cMemoryManager::GetPool(kTimerPool))
{
    s_instance = this;
}

cScheduler::~cScheduler()
{
    for (cTimerManager* group : m_groups) {
        delete group;
    }
    m_groups.Clear();
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cScheduler::Init()
{
    Frequency = std::clamp(Frequency, 1u, kMaxFrequency);
    m_tickLength = 1.0f / static_cast<float>(Frequency);
    if (m_groups.IsEmpty()) {
        MakeGroups();
    }
    cStubContent::Init();
    Reset();
}

bool cScheduler::MakeGroups()
{
    for (int32_t i = 0; i < kGroupCount; ++i) {
        auto* group = new (kTimerPool) cTimerManager();
        if (group == nullptr) {
            return false;
        }
        if (!group->Setup(&m_calls, static_cast<int32_t>(Frequency), m_tickLength) || !m_groups.PushBack(group)) {
            delete group;
            return false;
        }
        group->Init();
    }
    return true;
}

void cScheduler::Reset()
{
    m_enabledGroups = kAllGroups;
    m_start = m_clock();
    m_time = 0.0;
    for (int32_t i = 0; i < m_groups.Count(); ++i) {
        if (m_enabledGroups & (1u << i)) {
            m_groups[i]->SetGroupTime(0.0);
        }
    }
}

cTimerManager* cScheduler::Group(uint32_t groupBit) const
{
    const int32_t index = GroupIndex(groupBit);
    return index >= 0 && index < m_groups.Count() ? m_groups[index] : nullptr;
}

// The time is kept in double precision: in single precision a tick length stops advancing it
// after some days of running, and Update would then loop for ever.
int32_t cScheduler::RunDueTicks()
{
    if (m_groups.IsEmpty()) {
        return 0;
    }
    const double elapsed = static_cast<double>(m_clock() - m_start) * 0.001;
    int32_t ran = 0;
    if (elapsed - m_time > 1.0) {
        // A stall: the backlog is dropped and one tick brings the time up to the clock.
        m_time = elapsed - m_tickLength;
        RunTick();
        ++ran;
    }
    while (elapsed >= m_time + m_tickLength) {
        RunTick();
        ++ran;
    }
    return ran;
}

// Pause changes made by callbacks go to the pending words and take effect after the tick.
void cScheduler::RunTick()
{
    for (cTimerManager* group : m_groups) {
        group->BeginTick();
    }
    m_inTick = true;
    m_time += m_tickLength;
    for (int32_t i = 0; i < m_groups.Count(); ++i) {
        cTimerManager* group = m_groups[i];
        if ((m_enabledGroups & (1u << i)) == 0) {
            continue;
        }
        group->SetGroupTime(m_time);
        if (group->PauseWord() == 0) {
            group->Advance();
        }
    }
    m_inTick = false;
    for (cTimerManager* group : m_groups) {
        group->EndTick();
    }
}

bool cScheduler::AddPeriodicCall(uint32_t groupBit, int32_t start, int32_t step, cObject* owner, cTimerCallback callback)
{
    cTimerManager* group = Group(groupBit);
    if (group == nullptr || owner == nullptr) {
        return false;
    }
    cTimerCall* call = m_calls.New(owner, callback);
    if (call == nullptr) {
        return false;
    }
    const bool added = step > 1 ? group->AddRingCall(call, start, step) : group->AddEveryTickCall(call, start);
    if (!added) {
        m_calls.Free(call);
    }
    return added;
}

bool cScheduler::ScheduleCall(uint32_t groupBit, float delay, cObject* owner, cTimerCallback callback)
{
    cTimerManager* group = Group(groupBit);
    if (group == nullptr || owner == nullptr) {
        return false;
    }
    // Rounded to the nearest tick, at least one; NaN counts as none and huge delays saturate.
    const float ticks = delay / m_tickLength + 0.5f;
    int32_t count = 1;
    if (ticks >= 2147483648.0f) {
        count = INT32_MAX;
    } else if (ticks >= 1.0f) {
        count = static_cast<int32_t>(ticks);
    }
    cTimerCall* call = m_calls.New(owner, callback);
    if (call == nullptr) {
        return false;
    }
    if (!group->AddOneShotCall(call, count)) {
        m_calls.Free(call);
        return false;
    }
    return true;
}

void cScheduler::RestartGroup2()
{
    if (cTimerManager* group = Group(kWorldGroup)) {
        group->Restart();
    }
}

void cScheduler::SetGroupPaused(uint32_t groupBit, uint32_t reasons, bool paused)
{
    if (cTimerManager* group = Group(groupBit)) {
        group->SetPaused(reasons, paused, m_inTick);
    }
}
