/*
 * Implements the profile server and its Win32 form. Settings are merged field by field under a
 * mask. Listeners are held weakly and notified in the order they were added. The profile list, the
 * current index and the active bitmask are kept together. Each Update turns clock time into
 * elapsed seconds, updates every profile, and then converts each profile's pending bits into
 * events through the table below. BuildFileNames must run before updates do anything, because it
 * creates the only profile.
 */
#include "engine/online/profile_system.h"

#include "engine/core/app/app_data.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/app/timer_manager.h"
#include "engine/core/io/win32_file_api.h"
#include "engine/core/reflection/attribute.h"
#include "engine/online/player_profile_win32.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cProfileSystem);
BRISOLT_REGISTER_CLASS(cProfileSystem_Win32);

namespace {

constexpr uint32_t kClockGroup = 16;

// Pending bits and the events they raise, in the order Update sends them, with the state flag
// each sets.
struct PendingEvent {
    uint32_t pending;
    int32_t code;
    uint32_t stateFlag;
};
// Rows are sent in table order, which is why 11 and 12 come before 10. A nonzero stateFlag is set
// on the profile before its event is sent; for example, the friends bit sets kFriendsRead and then
// sends 11.
constexpr PendingEvent kPendingEvents[] = {
    {cPlayerProfile::kPendingReset, cProfileSystem::kEventReset, 0},
    {cPlayerProfile::kPendingOnlineChanged, cProfileSystem::kEventOnlineChanged, 0},
    {cPlayerProfile::kPendingStatus2Changed, cProfileSystem::kEventStatus2Changed, 0},
    {cPlayerProfile::kPendingStatus4Changed, cProfileSystem::kEventStatus4Changed, 0},
    {cPlayerProfile::kPendingStatus30Changed, cProfileSystem::kEventStatus30Changed, 0},
    {cPlayerProfile::kPendingFriends, cProfileSystem::kEventFriendsRead, cPlayerProfile::kFriendsRead},
    {cPlayerProfile::kPendingReserved, cProfileSystem::kEventReserved12, cPlayerProfile::kReservedRead},
    {cPlayerProfile::kPendingAchievements, cProfileSystem::kEventAchievementsRead, cPlayerProfile::kAchievementsRead},
    {cPlayerProfile::kPendingLoaded, cProfileSystem::kEventLoaded, cPlayerProfile::kLoaded},
    {cPlayerProfile::kPendingSaved, cProfileSystem::kEventSaved, 0},
    {cPlayerProfile::kPendingEvent15, cProfileSystem::kEventReserved15, 0},
};

}  // namespace

void cProfileSystem::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cProfileSystem::cProfileSystem()
{
    s_instance = this;
}

cProfileSystem::~cProfileSystem()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void cProfileSystem::ApplySettings(const ProfileSystemSettings& settings)
{
    // m_settings.mask accumulates with OR, so a later call with mask 0x100 after one with 0x11
    // leaves 0x111 and keeps the earlier fields.
    const uint32_t mask = settings.mask;
    if (mask & ProfileSystemSettings::kAchievementCount)
        m_settings.achievementCount = settings.achievementCount;
    if (mask & ProfileSystemSettings::kDefaultInvertedPitch)
        m_settings.defaultInvertedPitch = settings.defaultInvertedPitch;
    if (mask & ProfileSystemSettings::kDefaultVibration)
        m_settings.defaultVibration = settings.defaultVibration;
    if (mask & ProfileSystemSettings::kReservedWords)
        std::copy_n(settings.reservedWords, 2, m_settings.reservedWords);
    if (mask & ProfileSystemSettings::kApplicationName) {
        // Taking at most 67 characters leaves room for the terminator: a 100-character name is
        // copied as 67 characters with '\0' at index 67, the array's last slot.
        const std::size_t length = strnlen(settings.applicationName, ProfileSystemSettings::kApplicationNameSize - 1);
        std::memcpy(m_settings.applicationName, settings.applicationName, length);
        m_settings.applicationName[length] = '\0';
    }
    if (mask & ProfileSystemSettings::kReservedByte)
        m_settings.reservedByte = settings.reservedByte;
    if (mask & ProfileSystemSettings::kStorageMode)
        m_settings.storageMode = settings.storageMode;
    m_settings.mask |= mask;
}

void cProfileSystem::AddCallback(cProfileSystemCallback* listener)
{
    // Listeners are stored as weak pointers; a listener that is gone is skipped when events are
    // sent, not removed.
    m_listeners.PushBack(cWPtr(listener));
}

void cProfileSystem::NotifyCallbacks(int32_t code, int32_t profileIndex, const OnlineEventArgument* argument)
{
    // Count is read again on every pass, so a listener added during a callback is also called in
    // the same round.
    for (int32_t i = 0; i < m_listeners.Count(); ++i) {
        if (auto* listener = static_cast<cProfileSystemCallback*>(m_listeners[i].Get()))
            listener->OnProfileEvent(code, profileIndex, argument);
    }
}

bool cProfileSystem::AddProfile(cPlayerProfile* profile)
{
    // The index is the slot the profile is about to fill: with two profiles present it gets 2.
    profile->profileIndex = m_profiles.Count();
    return m_profiles.PushBack(profile);
}

cPlayerProfile* cProfileSystem::Profile(int32_t index) const
{
    // -1 and any other out-of-range index give null, which is how "no current profile" is
    // represented.
    return index >= 0 && index < m_profiles.Count() ? m_profiles[index] : nullptr;
}

cPlayerProfile* cProfileSystem::FindProfile(int32_t userIndex) const
{
    for (int32_t i = 0; i < m_profiles.Count(); ++i) {
        if (m_profiles[i] != nullptr && m_profiles[i]->userIndex == userIndex)
            return m_profiles[i];
    }
    return nullptr;
}

void cProfileSystem::SetCurrentProfile(int32_t index)
{
    if (index == m_currentIndex)
        return;
    if (cPlayerProfile* current = CurrentProfile()) {
        current->stateFlags &= ~cPlayerProfile::kActive;
        // The active mask uses one bit per profile index, so index 2 is bit 0x4.
        m_activeMask &= ~(1u << m_currentIndex);
        // Events 6 and 8 are sent before m_currentIndex changes, so listeners still see the old
        // profile as current.
        NotifyCallbacks(kEventNoLongerCurrent, m_currentIndex, nullptr);
        NotifyCallbacks(kEventFormerCurrent, m_currentIndex, nullptr);
    }
    // The index is stored even when no profile exists there, so -1 leaves none current.
    m_currentIndex = index;
    cPlayerProfile* profile = Profile(index);
    if (profile == nullptr)
        return;
    profile->stateFlags |= cPlayerProfile::kActive;
    m_activeMask |= 1u << index;
    NotifyCallbacks(kEventMadeCurrent, index, nullptr);
    NotifyCallbacks(kEventActivated, index, nullptr);
}

cPlayerProfile* cProfileSystem::ActivateProfile(int32_t index)
{
    cPlayerProfile* profile = Profile(index);
    if (profile == nullptr)
        return nullptr;
    // Only an already active profile is returned; a newly activated one gives null after event 5.
    if (profile->stateFlags & cPlayerProfile::kActive)
        return profile;
    profile->stateFlags |= cPlayerProfile::kActive;
    m_activeMask |= 1u << index;
    NotifyCallbacks(kEventActivated, index, nullptr);
    return nullptr;
}

float cProfileSystem::SchedulerSeconds()
{
    const cScheduler* scheduler = cScheduler::Instance();
    const cTimerManager* group = scheduler != nullptr ? scheduler->Group(kClockGroup) : nullptr;
    // A missing scheduler or clock group gives 0. Otherwise the tick counter, read as unsigned, is
    // multiplied by the tick length in seconds.
    return group != nullptr ? static_cast<float>(static_cast<uint32_t>(group->CurrentTick())) * scheduler->TickLength() : 0.0f;
}

void cProfileSystem::Update()
{
    const float now = m_clock();
    // A clock read that goes back (the scheduler's counter before its first tick reads as the
    // largest unsigned count) passes no time, so an armed save is never pushed back.
    const float elapsed = m_lastUpdateTime < 0.0f ? kFirstElapsed : std::max(0.0f, now - m_lastUpdateTime);
    m_lastUpdateTime = now;
    Step(elapsed);
    for (int32_t i = 0; i < m_profiles.Count(); ++i) {
        if (m_profiles[i] != nullptr)
            m_profiles[i]->Update(elapsed);
    }
    // Events are sent only after every profile has updated, so bits raised during any profile's
    // Update go out in the same frame.
    for (int32_t i = 0; i < m_profiles.Count(); ++i) {
        if (m_profiles[i] != nullptr && m_profiles[i]->pendingEvents != 0)
            SendPendingEvents(*m_profiles[i]);
    }
    if (m_listChanged) {
        // The flag is cleared before notifying, so a change made by a listener is reported on the
        // next update.
        m_listChanged = false;
        NotifyCallbacks(kEventListChanged, -1, nullptr);
    }
}

void cProfileSystem::SendPendingEvents(cPlayerProfile& profile)
{
    const uint32_t pending = profile.pendingEvents;
    for (const PendingEvent& event : kPendingEvents) {
        if (!(pending & event.pending))
            continue;
        profile.stateFlags |= event.stateFlag;
        // Only 13 and 14 carry a result. Its truth is false when the matching failure bit is also
        // pending: save-finished together with save-failed sends 14 with truth false. All other
        // events get a null argument.
        OnlineEventArgument result{OnlineEventArgument::kTruthGiven, false, 0};
        const bool withResult = event.code == kEventLoaded || event.code == kEventSaved;
        if (withResult) {
            const uint32_t failure = event.code == kEventLoaded ? cPlayerProfile::kPendingLoadFailed
                                                                : cPlayerProfile::kPendingSaveFailed;
            result.truth = (pending & failure) == 0;
        }
        NotifyCallbacks(event.code, profile.profileIndex, withResult ? &result : nullptr);
    }
    // The failure bits are cleared along with the others, so a failed save does not mark the next
    // one as failed.
    profile.pendingEvents = 0;
}

void cProfileSystem::Shutdown()
{
    for (int32_t i = 0; i < m_profiles.Count(); ++i) {
        cPlayerProfile* profile = m_profiles[i];
        if (profile != nullptr && profile->IsSavePending())
            profile->Update(profile->SaveDelay());
    }
}

cProfileSystem_Win32* cProfileSystem_Win32::Instance()
{
    cProfileSystem* profiles = cProfileSystem::Instance();
    // The IsA check makes the downcast return null when the registered profile system is of
    // another class.
    return profiles != nullptr && profiles->IsA(Class()) ? static_cast<cProfileSystem_Win32*>(profiles) : nullptr;
}

void cProfileSystem_Win32::BuildFileNames()
{
    const cAppData* appData = cAppData::GetInstance();
    const bool named = (Settings().mask & ProfileSystemSettings::kApplicationName) != 0;
    // The name comes from the applied settings when their bit is set, else from the application
    // data object, else it is empty.
    const char* application = named ? Settings().applicationName : appData != nullptr ? appData->Name() : "";
    m_remoteFileName.Clear();
    m_remoteFileName.AppendCStr(application);
    m_remoteFileName.AppendCStr(".cfg");

    const cString folder = cWin32FileAPI::UserDataFolder();
    m_localFileName.Clear();
    // With folder F and application Game, the local name is "F\Game.dat" and the remote name is
    // "Game.cfg". Without a folder the local name stays empty.
    if (!folder.IsEmpty()) {
        m_localFileName = folder;
        m_localFileName.AppendCStr("\\");
        m_localFileName.AppendCStr(application);
        m_localFileName.AppendCStr(".dat");
    }

    // Both lists are emptied first, so calling this again replaces the profile instead of adding a
    // second one.
    Profiles().Clear();
    m_createdProfiles.Clear();
    auto* profile = static_cast<cPlayerProfile_Win32*>(cClassRecord::CreateInstance(cPlayerProfile_Win32::Class(), cPlayerProfile::kPool));
    if (profile == nullptr)
        return;
    // The index is set before RefreshStatus signs the profile in and loads it. AddProfile then
    // sets it again to 0, since the list is empty.
    profile->profileIndex = 0;
    profile->RefreshStatus(true);
    profile->Init();
    if (!AddProfile(profile)) {
        // The list did not take the profile, so it is destroyed here.
        profile->Destroy();
        return;
    }
    m_createdProfiles.PushBack(cWPtr(profile));
}
