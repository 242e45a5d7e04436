/*
 * Handles the end of a profile load and each profile save. OnProfileLoaded adds the save data and
 * settings objects a profile lacks, and seeds new user settings from the profile's preferences.
 * When anything was created it requests a delayed save, then writes one run-report line about the
 * load and one about the campaign. ReportProfileSaved writes a line for each save, with the file
 * name and the storage error on failure. Both look the profile up by index and do nothing when it
 * is missing.
 */
#include "game/app/profile_loaded.h"

#include "engine/online/player_profile_win32.h"
#include "engine/online/profile_system.h"
#include "game/app/user_settings.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/user_save_data.h"
#include "game/ui/state/run_report.h"

namespace {

// Passed to RequestSave when a load had to create default objects.
constexpr float kSaveDelay = 1.0f;

const char* LoadOutcome(const cPlayerProfile& profile)
{
    // Profiles of other types always report "loaded"; a Win32 profile reports its last load, and
    // any unlisted outcome counts as created.
    if (!profile.IsA(cPlayerProfile_Win32::Class()))
        return "loaded";
    switch (static_cast<const cPlayerProfile_Win32&>(profile).LastLoad()) {
    case cPlayerProfile_Win32::eLoadOutcome::Loaded: return "loaded";
    case cPlayerProfile_Win32::eLoadOutcome::KeptAside: return "kept aside as";
    case cPlayerProfile_Win32::eLoadOutcome::Failed: return "unreadable";
    default: return "created";
    }
}

// The campaign's size and how many items the profile has unlocked.
void ReportCampaign(const cPlayerProfile& profile)
{
    const cCampaignManager* campaign = cCampaignManager::Instance();
    const ZNTUserSaveData* save = profile.Find<ZNTUserSaveData>();
    if (campaign == nullptr || save == nullptr)
        return;
    ReportRun("campaign %d stages %d events, profile %d unlocks", campaign->campaign.Stages.Count(),
              campaign->campaign.EventCount(), save->PlayerUnlockState.UnlockedCount());
}

// The profile's name for the report.
std::string ReportedName(const cPlayerProfile& profile)
{
    cString name;
    profile.name.ToUTF8(name);
    // The name is converted to UTF-8 and passed through RunReportText before it is reported.
    return RunReportText(name.CStr());
}

const char* StorageErrorText(int32_t kind)
{
    switch (kind) {
    case cPlayerProfile::kStorageRemoved: return "storage removed";
    case cPlayerProfile::kStorageFull: return "storage full";
    // Any kind other than removed or full is reported as a write error.
    default: return "write error";
    }
}

}  // namespace

void OnProfileLoaded(int32_t profileIndex)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    cPlayerProfile* profile = profiles != nullptr ? profiles->Profile(profileIndex) : nullptr;
    if (profile == nullptr)
        return;
    bool saveCreated = false;
    bool settingsCreated = false;
    bool videoCreated = false;
    // Each flag records whether that object had to be created; the flags decide the preference
    // copy and the save below.
    profile->GetOrCreate<ZNTUserSaveData>(&saveCreated);
    cUserSettings* settings = profile->GetOrCreate<cUserSettings>(&settingsCreated);
    profile->GetOrCreate<cVideoUserSettings>(&videoCreated);
    const cUserPreferences* preferences = profile->Find<cUserPreferences>();
    // Pitch and vibration are copied only into freshly created user settings, so stored choices
    // are not overwritten.
    if (settings != nullptr && settingsCreated && preferences != nullptr) {
        settings->InvertedPitch = preferences->invertedPitch != 0;
        settings->VibrationEnabled = preferences->vibrationEnabled != 0;
    }
    // Any created object arms a save, so the defaults reach storage.
    if (saveCreated || settingsCreated || videoCreated)
        profile->RequestSave(kSaveDelay);

    const std::string name = ReportedName(*profile);
    const char* outcome = LoadOutcome(*profile);
    // Only a Win32 profile has a kept-aside file name; other profiles give null.
    const cString* aside = profile->IsA(cPlayerProfile_Win32::Class())
                               ? &static_cast<const cPlayerProfile_Win32*>(profile)->KeptAsideName()
                               : nullptr;
    const ZNTUserSaveData* save = profile->Find<ZNTUserSaveData>();
    // A kept-aside file takes precedence. Otherwise a save that already existed reports its total
    // races, and a new save reports only the outcome.
    if (aside != nullptr && !aside->IsEmpty())
        ReportRun("profile %s save %s %s", name.c_str(), outcome, aside->CStr());
    else if (!saveCreated && save != nullptr)
        ReportRun("profile %s save %s, %u races driven", name.c_str(), outcome, save->gameStatistics.totalRaces_);
    else
        ReportRun("profile %s save %s", name.c_str(), outcome);
    ReportCampaign(*profile);
}

void ReportProfileSaved(int32_t profileIndex, bool success)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->Profile(profileIndex) : nullptr;
    if (profile == nullptr)
        return;
    const std::string name = ReportedName(*profile);
    if (success) {
        ReportRun("profile %s saved", name.c_str());
        return;
    }
    // Profiles of other types report against this empty name, which prints as "-".
    static const cString unnamed;
    const cString& file = profile->IsA(cPlayerProfile_Win32::Class())
                              ? static_cast<const cPlayerProfile_Win32*>(profile)->SaveFileName()
                              : unnamed;
    ReportRun("profile %s save to %s failed: %s", name.c_str(), file.IsEmpty() ? "-" : file.CStr(),
              StorageErrorText(profile->storageErrorKind));
}
