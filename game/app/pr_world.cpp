/*
 * Registers the world class and the difficulty-setting class with their editable properties. Init
 * fills in a missing free-play difficulty table. StartRunning has the track system register its
 * data before the world runs. ApplyFreePlayDifficulty copies a per-class difficulty into the
 * current playlist race. The table built in Init is what ApplyFreePlayDifficulty indexes by the
 * race's car class.
 */
#include "game/app/pr_world.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/platform/string_hash.h"
#include "game/app/track_management_system.h"
#include "game/frontend/enum_znt_levels.h"
#include "game/frontend/playlist_system.h"
#include "game/ui/game_system.h"

BRISOLT_REGISTER_CLASS(cLevelClassDifficultySetting);
BRISOLT_REGISTER_CLASS(cPRWorld);

namespace {

// Shared by the cAttributeVec2 attribute of all three difficulty properties.
constexpr int32_t kEditorRange = 90;

}  // namespace

void cLevelClassDifficultySetting::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Easy, Normal and Hard are each declared as a float limited to 0..1.
    for (auto [name, member] : {std::pair{"Easy", &cLevelClassDifficultySetting::Easy},
                                {"Normal", &cLevelClassDifficultySetting::Normal},
                                {"Hard", &cLevelClassDifficultySetting::Hard}})
        declare.Add<cPropertyFloat>(name, member).Range(0.0, 1.0).Attribute<cAttributeVec2>(kEditorRange, 0.0, 1.0);
}

void cPRWorld::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("LevelID", &cPRWorld::LevelID).Attribute<cEnumZNTLevels>();
    declare.Add<cPropertyMPtrArray>("FreePlayDifficultySettings", &cPRWorld::FreePlayDifficultySettings);
}

void cPRWorld::Init()
{
    cWorld::Init();
    // A table loaded from the level is kept as it is; only an empty one gets defaults.
    if (FreePlayDifficultySettings.Count() != 0)
        return;
    // A failed creation or push stops the loop, leaving fewer than kDefaultClassCount entries; a
    // setting that could not be pushed is destroyed rather than left unowned.
    for (int32_t i = 0; i < kDefaultClassCount; ++i) {
        auto* setting = static_cast<cLevelClassDifficultySetting*>(
            cClassRecord::CreateInstance(cLevelClassDifficultySetting::Class(), 8));
        if (setting == nullptr)
            return;
        if (!FreePlayDifficultySettings.PushBack(setting)) {
            setting->Destroy();
            return;
        }
    }
}

void cPRWorld::StartRunning()
{
    // Spatial data and time-trial limits are set before the base class starts the world running;
    // nothing is done without a track management system.
    if (const auto track = GetGameSystemAs<TrackManagementSystem>(StringHash(TrackManagementSystem::kName))) {
        track->RegisterSpatialData();
        track->SetTimeTrialLimits();
    }
    cWorld::StartRunning();
}

void ApplyFreePlayDifficulty(const cPRWorld& world)
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    // Only free-play playlists with a nonzero difficulty choice are changed.
    if (playlist == nullptr || playlist->isCampaignEvent || playlist->Data.valueD == 0)
        return;
    PlaylistRace* race = playlist->GetRace(playlist->Data.currentRaceIndex);
    // The car class indexes the table: class 4 against the default four entries is out of range,
    // so the race keeps its difficulty.
    if (race == nullptr || race->settings.carClass >= uint32_t(world.FreePlayDifficultySettings.Count()))
        return;
    const cLevelClassDifficultySetting* setting = world.FreePlayDifficultySettings[int32_t(race->settings.carClass)];
    if (setting == nullptr)
        return;
    // valueD 2 with the default entry {0.0, 0.5, 1.0} sets the difficulty to 0.5; values other
    // than 1 to 3 change nothing.
    switch (playlist->Data.valueD) {
    case 1: race->settings.difficulty = setting->Easy; break;
    case 2: race->settings.difficulty = setting->Normal; break;
    case 3: race->settings.difficulty = setting->Hard; break;
    default: break;
    }
}
