// A profile's save data as the game takes it, read as the plain and as the wrapped form into the
// current, loaded profile: the game's components (save data, user and video settings) made
// where the bytes lacked them, the audio settings and the gamma step applied, and the players'
// statistics rebuilt from the save. Whatever the bytes, the profile ends with the three
// components and one statistics entry.

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/object/platform_object.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "fuzz/support/fuzz_support.h"
#include "game/app/game_content_system.h"
#include "game/app/player_statistics_refresh.h"
#include "game/app/profile_loaded.h"
#include "game/app/profile_settings.h"
#include "game/app/user_settings.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/user_save_data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The content tables (for the statistics' track count), the statistics system, a text server
// whose platform has a gamma list and a profile system with one profile, made once; the profile
// is reset to a signed-in, loaded, active and current one.
cPlayerProfile* FreshProfile()
{
    static cProfileSystem_Win32* profiles = [] () -> cProfileSystem_Win32* {
        if (!FuzzClassesReady())
            return nullptr;
        GameContentSystem* content = GameContentSystem::Create(StringHash(GameContentSystem::kName));
        if (content == nullptr || PlayerStatisticsSystem::Create(StringHash(PlayerStatisticsSystem::kName)) == nullptr)
            return nullptr;
        content->BuildContentTables();
        static cLocalizationServer localization;
        localization.MarkMemberOwned();
        while (localization.GetPlatformObject() == nullptr && localization.PlatformObjects.Count() < 4)
            localization.PlatformObjects.PushBack(
                static_cast<cPlatformObject*>(cClassRecord::CreateInstance(cPlatformObject::Class(), 0)));
        static cProfileSystem_Win32 system;
        system.MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        profile->userIndex = 0;
        if (localization.GetPlatformObject() == nullptr || !system.AddProfile(profile))
            return nullptr;
        system.SetCurrentProfile(0);
        return &system;
    }();
    cPlayerProfile* profile = profiles != nullptr ? profiles->Profile(0) : nullptr;
    if (profile != nullptr) {
        profile->Reset(cPlayerProfile::kSignedIn);
        profile->stateFlags |= cPlayerProfile::kLoaded | cPlayerProfile::kActive;
    }
    return profile;
}

void LoadAndApply(const uint8_t* data, size_t size, bool wrapped)
{
    cPlayerProfile* profile = FreshProfile();
    cFixMemoryStream stream(data, size);
    if (profile == nullptr || !stream.Open(StreamRead))
        return;
    profile->ReadSaveData(stream, wrapped);
    OnProfileLoaded(0);
    if (profile->Find<ZNTUserSaveData>() == nullptr || profile->Find<cUserSettings>() == nullptr ||
        profile->Find<cVideoUserSettings>() == nullptr)
        std::abort();
    ApplyProfileAudioSettings();
    RefreshPlayerStatistics();
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance();
    if (statistics->Entries.size() != 1 || statistics->FindEntry(0) == nullptr)
        std::abort();
    statistics->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadAndApply(data, size, false);
    LoadAndApply(data, size, true);
    return 0;
}
