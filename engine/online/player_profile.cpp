/*
 * Implements the platform-neutral profile: a countdown that defers Save, a reset that empties the
 * profile and seeds a new cUserPreferences from the profile system's defaults, a component list
 * searched by class, and achievement bits kept in 32-bit words. Awarding an achievement marks its
 * bit, asks the platform to unlock it and forwards a profile event through the profile system
 * instance.
 */
#include "engine/online/player_profile.h"

#include "engine/online/profile_system.h"

BRISOLT_REGISTER_CLASS(cPlayerProfile);

cPlayerProfile::cPlayerProfile() = default;

cPlayerProfile::~cPlayerProfile() = default;

bool cPlayerProfile::SetUserIndex(int32_t index)
{
    userIndex = index;
    return true;
}

bool cPlayerProfile::Save(uint8_t)
{
    return false;
}

// A negative delay means no save is armed. For example, RequestSave(1.0) followed by two
// Update(0.5) calls takes the delay from 1.0 to 0.5 to 0.0, and the second call saves.
void cPlayerProfile::Update(float elapsed)
{
    if (m_saveDelay < 0.0f)
        return;
    m_saveDelay -= elapsed;
    if (m_saveDelay <= 0.0f)
        SaveNow();
}

void cPlayerProfile::SaveNow()
{
    // The delay is cleared before Save runs, so the deferred save cannot fire a second time.
    // saveFlag is reset only after Save has used it.
    m_saveDelay = kNoSave;
    Save(saveFlag);
    saveFlag = 0;
}

void cPlayerProfile::RequestSave(float seconds)
{
    // A second request while one is armed neither delays nor advances it.
    if (m_saveDelay < 0.0f)
        m_saveDelay = seconds;
}

void cPlayerProfile::Reset(uint32_t status)
{
    // Only the low twelve bits are replaced. kActive (0x1000) survives, while kLoaded (0x400) lies
    // inside the mask and is cleared unless `status` carries it.
    stateFlags = (stateFlags & ~kStatusMask) | (status & kStatusMask);
    pendingEvents = kPendingReset;
    std::fill(std::begin(m_reserved), std::end(m_reserved), 0u);
    name.Clear();
    m_components.Clear();
    m_achievements.clear();
    // The list was just emptied, so any preferences found here are newly made. Without a profile
    // system instance they keep their member defaults.
    if (auto* preferences = GetOrCreate<cUserPreferences>()) {
        if (const cProfileSystem* profiles = cProfileSystem::Instance()) {
            preferences->invertedPitch = profiles->Settings().defaultInvertedPitch;
            preferences->vibrationEnabled = profiles->Settings().defaultVibration;
        }
        OnPreferencesCreated(preferences);
    }
}

cPlayerProfileComponent* cPlayerProfile::FindComponent(const cClassRecord* cls) const
{
    if (cls == nullptr)
        return nullptr;
    for (cObject* component : m_components) {
        if (component != nullptr && component->IsA(cls))
            return static_cast<cPlayerProfileComponent*>(component);
    }
    return nullptr;
}

cPlayerProfileComponent* cPlayerProfile::GetOrCreateComponent(const cClassRecord* cls, bool* created)
{
    // A class that does not derive from cPlayerProfileComponent is refused before the list is
    // searched or anything is made.
    if (cls == nullptr || !cClassRecord::IsA(cPlayerProfileComponent::Class(), cls))
        return nullptr;
    if (cPlayerProfileComponent* found = FindComponent(cls)) {
        if (created != nullptr)
            *created = false;
        return found;
    }
    // `*created` is set before construction is tried, so it is still true when null is returned
    // below.
    if (created != nullptr)
        *created = true;
    const cClassRecord* instantiated = cls->SoleLeaf();
    if (instantiated == nullptr || !instantiated->HasFactory())
        return nullptr;
    auto* component = static_cast<cPlayerProfileComponent*>(cClassRecord::CreateInstance(instantiated, kPool));
    if (component == nullptr)
        return nullptr;
    component->owner = this;
    component->Init();
    if (!m_components.PushBack(component)) {
        component->Destroy();
        return nullptr;
    }
    return component;
}

void cPlayerProfile::AdoptComponent(cPlayerProfileComponent* component)
{
    component->owner = this;
    if (!m_components.PushBack(component))
        component->Destroy();
}

bool cPlayerProfile::HasAchievement(uint32_t index) const
{
    // Index 40 is word 1, bit 8. Indices past the stored words read as not earned, and the vector
    // does not grow.
    const uint32_t word = index / 32;
    return word < m_achievements.size() && (m_achievements[word] & (1u << (index % 32))) != 0;
}

void cPlayerProfile::MarkAchievement(uint32_t index)
{
    const uint32_t word = index / 32;
    if (word >= m_achievements.size())
        m_achievements.resize(word + 1, 0u);
    m_achievements[word] |= 1u << (index % 32);
}

void cPlayerProfile::AwardAchievement(uint32_t index)
{
    if (HasAchievement(index))
        return;
    // The bit is marked before the platform unlock and the event, so listeners already see
    // HasAchievement as true.
    MarkAchievement(index);
    UnlockAchievement(index);
    const OnlineEventArgument argument{OnlineEventArgument::kIntegerGiven, false, static_cast<int32_t>(index)};
    Notify(cProfileSystem::kEventAchievementAwarded, &argument);
}

void cPlayerProfile::Notify(int32_t code, const OnlineEventArgument* argument) const
{
    if (cProfileSystem* profiles = cProfileSystem::Instance())
        profiles->NotifyCallbacks(code, profileIndex, argument);
}
