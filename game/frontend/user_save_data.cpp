#include "game/frontend/user_save_data.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/online/profile_system.h"

BRISOLT_REGISTER_CLASS(ZNTUserSaveData);

namespace {

constexpr float kSaveDelay = 1.0f;

ZNTUserSaveData& DefaultSaveData()
{
    static ZNTUserSaveData* const save = [] {
        auto* made = static_cast<ZNTUserSaveData*>(cClassRecord::CreateInstance(ZNTUserSaveData::Class(), 0));
        made->AddRef();
        return made;
    }();
    return *save;
}

ZNTUserSaveData& SaveDataOf(const cPlayerProfile* profile)
{
    ZNTUserSaveData* save = profile != nullptr ? profile->Find<ZNTUserSaveData>() : nullptr;
    return save != nullptr ? *save : DefaultSaveData();
}

// Every profile whose save data is loaded and that is active.
template <class Action>
void ForEachSaveableProfile(Action action)
{
    cProfileSystem* profiles = cProfileSystem::Instance();
    if (profiles == nullptr)
        return;
    constexpr uint32_t kSaveable = cPlayerProfile::kLoaded | cPlayerProfile::kActive;
    for (int32_t i = 0; i < profiles->ProfileCount(); ++i) {
        cPlayerProfile* profile = profiles->Profile(i);
        if (profile != nullptr && (profile->stateFlags & kSaveable) == kSaveable)
            action(*profile);
    }
}

}  // namespace

ZNTUserSaveData::ZNTUserSaveData()
{
    for (cObject* member : std::initializer_list<cObject*>{&gameStatistics, &timeTrialStatistics, &PlayerUnlockState,
                                                           &PlayerCampaignResults, &FreePlaySetup})
        member->MarkMemberOwned();
    FillTable(timeTrialStar, kTimeTrialStars, 0);
    FillTable(timeTrialStatistics.unsavedBest, TimeTrialStatistics::kEntries, TimeTrialStatistics::kNoTime);
    FillTable(timeTrialStatistics.personalBest_, TimeTrialStatistics::kEntries, TimeTrialStatistics::kNoTime);
}

void ZNTUserSaveData::DeclareProperties(cClassRecord& record)
{
    using C = ZNTUserSaveData;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("nDuraChampionshipChallengeReward", &C::nDuraChampionshipChallengeReward);
    declare.Add<cPropertyU32>("evoGtChampionshipChallengeReward", &C::evoGtChampionshipChallengeReward);
    declare.Add<cPropertyU32>("proTechChampionshipChallengeReward", &C::proTechChampionshipChallengeReward);
    declare.Add<cPropertyU32>("apexChampionshipChallengeReward", &C::apexChampionshipChallengeReward);
    declare.Add<cPropertyU32>("nDuraTimeTrialChallengeReward", &C::nDuraTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("evoGtTimeTrialChallengeReward", &C::evoGtTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("proTechTimeTrialChallengeReward", &C::proTechTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("apexTimeTrialChallengeReward", &C::apexTimeTrialChallengeReward);
    declare.Add<cPropertyU32>("hostedGames", &C::hostedGames);
    declare.Add<cPropertyU32Array>("timeTrialStar", &C::timeTrialStar);
    declare.Add<cPropertyMObj>("gameStatistics", &C::gameStatistics).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("timeTrialStatistics", &C::timeTrialStatistics).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("PlayerUnlockState", &C::PlayerUnlockState).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("PlayerCampaignResults", &C::PlayerCampaignResults).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMObj>("FreePlaySetup", &C::FreePlaySetup).Flag(kPropAttrMemberObject);
}

ZNTUserSaveData& GetProfileSaveData(int32_t profileId)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return SaveDataOf(profiles != nullptr ? profiles->FindProfile(profileId) : nullptr);
}

ZNTUserSaveData& GetCurrentProfileSaveData()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return SaveDataOf(profiles != nullptr ? profiles->CurrentProfile() : nullptr);
}

ZNTUserSaveData* FindCurrentProfileSaveData()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    return profile != nullptr ? profile->Find<ZNTUserSaveData>() : nullptr;
}

void RequestCurrentProfileSave()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    if (cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr)
        profile->RequestSave(kSaveDelay);
}

void RequestProfileSaves()
{
    ForEachSaveableProfile([](cPlayerProfile& profile) { profile.RequestSave(kSaveDelay); });
}

void SaveProfilesNow()
{
    ForEachSaveableProfile([](cPlayerProfile& profile) { profile.SaveNow(); });
}
