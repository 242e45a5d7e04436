// The sample data built by the project's tools from data/ and loaded as the game loads it: the
// stub content sets the tuning and surface-material servers, the level track01 brings its race
// graphs, grid, shortcut spline and collision meshes, and the car packs' block databases load.

#include "engine/core/io/file.h"
#include "engine/core/object/instance_container.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/camera_dirt_sse.h"
#include "engine/effects/camera_shake_sse.h"
#include "engine/effects/effect_resource.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/water_drop_sse.h"
#include "engine/online/presence/presence_manager.h"
#include "engine/physics/ph_resource.h"
#include "engine/scene/animation/anim_set.h"
#include "engine/scene/animation/animation_resource.h"
#include "engine/scene/material_loader/material_loader.h"
#include "engine/scene/model/mesh_resource.h"
#include "engine/scene/model/model_setup.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/spline/spline.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_system.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/gadgets/vg_effect.h"
#include "engine/world/gadgets/vg_random.h"
#include "engine/world/gadgets/vg_specials.h"
#include "engine/world/gadgets/vg_toggle_node.h"
#include "engine/world/gadgets/visual_gadgets_component.h"
#include "engine/world/game/game_test_support.h"
#include "engine/world/race_graph/race_graph.h"
#include "engine/world/sound/activation_limiters.h"
#include "engine/world/sound/ambient_sound.h"
#include "engine/world/sound/engine_layer.h"
#include "engine/world/sound/engine_skid.h"
#include "engine/world/sound/engine_sound.h"
#include "engine/world/sound/reverb_area.h"
#include "engine/world/texture_changer/texture_changer_component.h"
#include "engine/world/texture_changer/texture_changer_resource.h"
#include "game/app/block_database.h"
#include "game/app/car_global_parameters.h"
#include "game/app/physx_materials.h"
#include "game/app/pr_game.h"
#include "game/app/pr_sound_system_listener.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/unlock_manager.h"
#include "game/race/camera_parameters.h"
#include "game/race/game_events.h"
#include "game/race/level_layout.h"
#include "game/race/phb_material_enum.h"
#include "game/race/pr_entity.h"
#include "game/race/pr_entity_base.h"
#include "game/race/simple_animator.h"
#include "game/race/vehicle_record_layout.h"
#include "tests/support/built_once.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Puts what the tool builds from the source under data/ at the output, built once per program;
// the tool's exit status.
int RunTool(const char* tool, const std::string& source, const char* output)
{
    // The source is resolved under BRISOLT_DATA_DIR, so "stub_content.txt" is read from the data
    // folder, while the output path stays relative to the working folder.
    return cBuiltOnce::Get().Place(tool, std::string(BRISOLT_DATA_DIR) + "/" + source, output);
}

std::string Text(const cString& text)
{
    // The length is passed explicitly, so the copy does not depend on a terminator and keeps every
    // character up to Length.
    return std::string(text.Text(), size_t(text.Length()));
}

// Runs the tool on a source written into the test folder; its exit code.
int RunToolOnText(const char* tool, const std::string& text, const char* output)
{
    // The temporary stream is flushed and closed at the end of this statement, so the tool below
    // reads the whole text.
    std::ofstream("source.txt") << text;
    // The output is quoted for the shell and the tool's error output discarded, since these runs
    // are expected to fail; std::system gives the shell's status, non-zero when the tool fails.
    return std::system((std::string(tool) + " source.txt '" + output + "' 2>/dev/null").c_str());
}

// Fixture for the tests that load the stub content export into a container; the class hierarchy is
// finalized once per suite, before any instance is loaded.
class SampleStub : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void TearDown() override
    {
        // Each loaded instance is shut down, last first, before Clear empties the container, so no
        // test leaves running servers for the next.
        for (int32_t i = content.Instances.Count() - 1; i >= 0; --i)
            static_cast<cStubContent*>(content.Instances[i])->Shutdown();
        content.Clear();
    }

    cGameTestFolder folder;
    cInstanceContainer content;
};

TEST_F(SampleStub, SetsTheBotNamesTheTwelveSurfaceMaterialsAndThePropsOwn)
{
    // Each SampleStub test repeats this build-and-load sequence; the build itself happens once per
    // program.
    ASSERT_EQ(RunTool(BRISOLT_MAKE_STUB_CONTENT, "stub_content.txt", "exports/stub.exp"), 0);
    cFile file;
    file.MarkMemberOwned();
    ASSERT_TRUE(file.Open(cString("stub.exp"), StreamRead));
    content.MarkMemberOwned();
    content.Setup(cStubContent::Class(), "sys", ".sc");
    ASSERT_TRUE(content.Load(true, true, &file));
    file.Close();

    const cZNTCarGlobalParameters& tuning = cZNTCarGlobalParameters::Get();
    // kObjectFromFile marks a server whose values came from the export.
    EXPECT_TRUE(tuning.HasFlags(kObjectFromFile)) << "the stub's server, not the built-in defaults";
    EXPECT_GE(tuning.BotNames.Count(), 8);
    std::set<std::string> names;
    for (int32_t i = 0; i < tuning.BotNames.Count(); ++i)
        names.insert(Text(tuning.BotNames[i]));
    // The set drops duplicates, so equal sizes mean no bot name appears twice in the pool.
    EXPECT_EQ(int32_t(names.size()), tuning.BotNames.Count()) << "the pool's names differ";
    EXPECT_EQ(tuning.NitroCapacity, 100.0f);

    cZNTPhysxMaterials& materials = cZNTPhysxMaterials::Get();
    ASSERT_TRUE(materials.HasFlags(kObjectFromFile));
    // The surface-kind indices are read only after Init.
    materials.Init();
    ASSERT_GE(materials.Materials.Count(), cZNTPhysxMaterials::kSurfaceKinds);
    // Kind k must map to material k, e.g. kind 3 to material 3, so no two kinds share one
    // material.
    for (int32_t kind = 0; kind < cZNTPhysxMaterials::kSurfaceKinds; ++kind)
        EXPECT_EQ(materials.SurfaceMaterialIndex[kind], uint32_t(kind)) << "every kind has its own material";
    // The materials the prop builders name: without its own, a prop has the default material,
    // whose friction is off, and a knocked one slides on for ever.
    for (const char* prop : {"traffic_cone", "tyre_individual", "explodingBarrel", "waterBarrel", "oilBarrel"}) {
        // Counts materials with the prop's name and a positive dynamic friction; exactly one means
        // the prop's material is neither missing, frictionless nor duplicated.
        int32_t found = 0;
        for (int32_t m = 0; m < materials.Materials.Count(); ++m)
            found += Text(materials.Materials[m]->Name) == prop && materials.Materials[m]->DynamicFriction > 0.0f ? 1 : 0;
        EXPECT_EQ(found, 1) << prop;
    }
    // Material 4 combines friction with MIN, so the lower of the two frictions in a contact
    // applies.
    EXPECT_EQ(materials.Materials[4]->FrictionCombineMode, PHYSX_MATERIAL_COMBINE_MIN) << "ice";
    EXPECT_GT(materials.BrakingForceOf(6), 0.0f) << "loose sand brakes";

    const cCameraParameters* cameras = cCameraParameters::Instance();
    ASSERT_NE(cameras, nullptr);
    EXPECT_TRUE(cameras->HasFlags(kObjectFromFile));
    EXPECT_EQ(cameras->FOVRange.y, 90.0f);
    EXPECT_EQ(cameras->FinishDirectionOffset, 180.0f);

    const cEffectServer* effects = cEffectServer::Instance();
    ASSERT_NE(effects, nullptr);
    const cMPtrArray<cScreenSpaceEffectBase>& screen = effects->ScreenSpaceEffectBases;
    // Nineteen is three single effects at 0 to 2 plus two runs of eight at 3 to 10 and 11 to 18.
    ASSERT_EQ(screen.Count(), 19) << "the nineteen screen-space effects";
    EXPECT_TRUE(screen[0]->IsA(cCameraShakeSSEBase::Class()));
    // GetClass equality demands exactly cWaterDropSSEBase at index 1, while 11 to 18 must be
    // subclasses of it and never that class itself.
    EXPECT_TRUE(screen[1]->GetClass() == cWaterDropSSEBase::Class());
    EXPECT_TRUE(screen[2]->IsA(cBrownPatchSSEBase::Class()));
    for (int32_t i = 3; i <= 10; ++i)
        EXPECT_TRUE(screen[i]->IsA(cCameraDirtSSEBase::Class())) << i;
    for (int32_t i = 11; i <= 18; ++i)
        EXPECT_TRUE(screen[i]->IsA(cWaterDropSSEBase::Class()) && screen[i]->GetClass() != cWaterDropSSEBase::Class()) << i;
}

// The gui shaders load with the resource manager, before the 3D servers start; the rest when the
// game asks.
TEST_F(SampleStub, LoadsTheSampleCampaign)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_STUB_CONTENT, "stub_content.txt", "exports/stub.exp"), 0);
    cFile file;
    file.MarkMemberOwned();
    ASSERT_TRUE(file.Open(cString("stub.exp"), StreamRead));
    content.MarkMemberOwned();
    content.Setup(cStubContent::Class(), "sys", ".sc");
    ASSERT_TRUE(content.Load(true, true, &file));
    file.Close();
    const cCampaignManager* manager = cCampaignManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(cUnlockManager::Instance(), nullptr);
    const ZNTCampaign& campaign = manager->campaign;
    // The campaign shape is fixed first, two stages of two events each, so the indexing below
    // stays in range.
    ASSERT_EQ(campaign.Stages.Count(), 2);
    ASSERT_EQ(campaign.Stages[0]->Events.Count(), 2);
    ASSERT_EQ(campaign.Stages[1]->Events.Count(), 2);
    const ZNTCampaignEvent& sprint = *campaign.Stages[0]->Events[0];
    EXPECT_EQ(Text(sprint.ID), "C1E1");
    ASSERT_EQ(sprint.EventItems.Count(), 2) << "the first event is a championship of two races";
    EXPECT_EQ(sprint.EventItems[0]->Laps, 1);
    EXPECT_EQ(sprint.EventItems[1]->Laps, 1);
    ASSERT_EQ(sprint.EventUnlocks.Count(), 1);
    // The event's single unlock needs one podium.
    EXPECT_EQ(sprint.EventUnlocks[0]->Unlock, 2) << "Class1Car2";
    EXPECT_EQ(sprint.EventUnlocks[0]->Type, 1) << "Podium";
    EXPECT_EQ(sprint.EventUnlocks[0]->CountNeeded, 1);
    const ZNTCampaignEvent& championship = *campaign.Stages[0]->Events[1];
    ASSERT_EQ(championship.EventItems.Count(), 3);
    EXPECT_TRUE(championship.EventItems[1]->Reverse);
    EXPECT_EQ(championship.EventItems[2]->Mode, 2) << "Time Trial";
    EXPECT_EQ(championship.EventItems[2]->Laps, 1);
    // The third race of the championship keeps Barrels true although its source sets no value for
    // it.
    EXPECT_TRUE(championship.EventItems[2]->Barrels) << "left out: the default";
    EXPECT_EQ(championship.EventItems[2]->Difficulty, 0.5f);
    EXPECT_EQ(campaign.Stages[0]->StageUnlocks.Count(), 1);
    EXPECT_EQ(campaign.CampaignUnlocks.Count(), 1);
    // A per-item value set in the second stage, read from its first event's first race.
    EXPECT_EQ(campaign.Stages[1]->Events[0]->EventItems[0]->DifficultyExtra, 0.9f);
}

TEST_F(SampleStub, LoadsThePresenceVocabulary)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_STUB_CONTENT, "stub_content.txt", "exports/stub.exp"), 0);
    cFile file;
    file.MarkMemberOwned();
    ASSERT_TRUE(file.Open(cString("stub.exp"), StreamRead));
    content.MarkMemberOwned();
    content.Setup(cStubContent::Class(), "sys", ".sc");
    ASSERT_TRUE(content.Load(true, true, &file));
    file.Close();
    const cPresenceManager* presence = cPresenceManager::Instance();
    ASSERT_NE(presence, nullptr);
    // One context, the game type, with two values; the second has ID 2 and the text "Standard".
    ASSERT_EQ(presence->Contexts.Count(), 1);
    const cPresenceContext& gameType = *presence->Contexts[0];
    EXPECT_EQ(gameType.ID, 1);
    EXPECT_EQ(gameType.Type, 2) << "Game Type";
    // The context starts at -1 rather than at any of its values' IDs.
    EXPECT_EQ(gameType.currentValue, -1);
    ASSERT_EQ(gameType.Values.Count(), 2);
    EXPECT_EQ(gameType.Values[1]->ID, 2);
    EXPECT_TRUE(gameType.Values[1]->Value == cStringW(u"Standard"));
    ASSERT_EQ(presence->States.Count(), 1);
    EXPECT_TRUE(presence->States[0]->DisplayString == cStringW(u"In the menus"));
}

TEST_F(SampleStub, NamesTheShadersPackageStaticAndTheOthersGame)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_STUB_CONTENT, "stub_content.txt", "exports/stub.exp"), 0);
    cFile file;
    file.MarkMemberOwned();
    ASSERT_TRUE(file.Open(cString("stub.exp"), StreamRead));
    content.MarkMemberOwned();
    content.Setup(cStubContent::Class(), "sys", ".sc");
    ASSERT_TRUE(content.Load(true, true, &file));
    file.Close();
    cResourceManager* resources = cResourceManager::Instance();
    ASSERT_NE(resources, nullptr);
    const cMPtrArray<cPackageDescriptor>& packages = resources->GetPackageDescriptors();
    // At least the shaders package and one other.
    ASSERT_GE(packages.Count(), 2);
    // The shaders package must come first, and it alone is exported as static; every later one
    // must be a game package.
    EXPECT_EQ(Text(packages[0]->GetName()), "shaders");
    EXPECT_EQ(packages[0]->GetExportType(), kExportStatic);
    for (int32_t i = 1; i < packages.Count(); ++i)
        EXPECT_EQ(packages[i]->GetExportType(), kExportGame) << Text(packages[i]->GetName());
    // These three must be found by name, not only present in the list.
    for (const char* package : {"effects", "car_lightning_skins", "level_preload_once"})
        EXPECT_NE(resources->FindPackage(cString(package)), nullptr) << package << ": the game loads it by name";
}

TEST_F(SampleStub, TheGameHasMusicForEveryPhaseAndItsOwnListener)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_STUB_CONTENT, "stub_content.txt", "exports/stub.exp"), 0);
    cFile file;
    file.MarkMemberOwned();
    ASSERT_TRUE(file.Open(cString("stub.exp"), StreamRead));
    content.MarkMemberOwned();
    content.Setup(cStubContent::Class(), "sys", ".sc");
    ASSERT_TRUE(content.Load(true, true, &file));
    file.Close();
    cPRGame* game = nullptr;
    // The loop keeps the last cPRGame instance if the container held more than one.
    for (int32_t i = 0; i < content.Instances.Count(); ++i) {
        if (content.Instances[i]->IsA(cPRGame::Class()))
            game = static_cast<cPRGame*>(content.Instances[i]);
    }
    ASSERT_NE(game, nullptr);
    const cMPtrArray<cMusicList>& lists = game->MusicManager().MusicList;
    // Exactly kMusicSlotCount lists, one per slot, indexed by slot below.
    ASSERT_EQ(lists.Count(), kMusicSlotCount) << "the phases' own lists, none added";
    // The preview has a track for every index a race can preview (0 to 10), the two streams in turn.
    std::vector<std::string> previews;
    // Eleven entries for indices 0 to 10: even indices the race stream, odd ones the menu stream,
    // so index 0 is race, 1 menu and 10 race.
    for (int32_t track = 0; track <= 10; ++track)
        previews.push_back(track % 2 == 0 ? "sound/music/race.wav" : "sound/music/menu.wav");
    // Expected track names per slot, in order; slot 2 is the preview list built above.
    const std::vector<std::string> expected[kMusicSlotCount] = {
        {"sound/music/menu.wav"}, {"sound/music/menu.wav"}, previews,
        {"sound/ui/beep.wav"}, {"sound/music/race.wav"}, {"sound/ui/beep_go.wav"},
        {"sound/ui/beep.wav"}, {"sound/sfx/last_rounds.wav"},   // the last rounds' chord, not looped
    };
    for (int32_t slot = 0; slot < kMusicSlotCount; ++slot) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < lists[slot]->Musics.Count(); ++i)
            names.push_back(Text(lists[slot]->Musics[i]));
        EXPECT_EQ(names, expected[slot]) << slot;
        // Each list's Type equals its position, so a list found by slot is the one for that phase.
        EXPECT_EQ(lists[slot]->Type, slot);
    }
    const cSoundSystem* sound = cSoundSystem::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->Listener, nullptr);
    EXPECT_TRUE(sound->Listener->IsA(cPRSoundSystemListener::Class()));
}

TEST_F(SampleStub, BrokenSourcesFailAndWriteNothing)
{
    // The copy lets the race-graph case name a real template file, so it fails for the missing
    // container and not for a missing file.
    ASSERT_TRUE(std::filesystem::exists(std::string(BRISOLT_DATA_DIR) + "/levels/track01/cone.base"));
    std::filesystem::copy_file(std::string(BRISOLT_DATA_DIR) + "/levels/track01/cone.base", "cone.base");
    const struct {
        const char* tool;
        const char* text;
        const char* why;
    } cases[] = {
        {BRISOLT_MAKE_STUB_CONTENT, "[cZNTCarGlobalParameters]\nBotNames = Ada\n", "an array set with ="},
        {BRISOLT_MAKE_STUB_CONTENT, "[cZNTCarGlobalParameters]\nNitroCapacity += 5\n", "a single value appended to"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cZNTPhysxMaterials]\nMaterials += cZNTCarGlobalParameters { }\n",
         "an object of a class the array does not hold"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cZNTPhysxMaterials]\nMaterials += cZNTPhysxMaterialData { Nme = x }\n",
         "an unknown member property"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cZNTPhysxMaterials]\nMaterials += cZNTPhysxMaterialData Name = x\n",
         "no braces"},
        {BRISOLT_MAKE_STUB_CONTENT,
         "[cSoundSystem_FMOD]\nSampleDefinitions += cSampleDefinition { ChannelGroup = Nowhere }\n",
         "a reference to no object of the server"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cPRGame]\nUISounds.Nowhere.Name = x\n", "a member object the server lacks"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cPRGame]\nListenerCarPositionEnabled.Name = x\n", "a value that is no member object"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cPRGame]\nMusicManager.MusicList[8].Musics += x\n", "an element past the array"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cCampaignManager]\nZNTCampaign.Stages[0].StageUnlocks += ZNTCampaignUnlock { }\n",
         "an array element not appended yet"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cCampaignManager]\nZNTCampaign.Stages[x].StageUnlocks += ZNTCampaignUnlock { }\n",
         "an element index that is no number"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cCampaignManager]\nZNTCampaign[0].Stages += ZNTCampaignStage { }\n",
         "an index on a member object"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cResourceManager]\nPackage = shaders Permanent\n", "an unknown export type"},
        {BRISOLT_MAKE_STUB_CONTENT, "[cResourceManager]\nPackage = shaders Static Game\n", "two export types"},
        {BRISOLT_MAKE_SOUNDS, "tone a.wav 0.1 0.5 4000\n", "a frequency too high"},
        {BRISOLT_MAKE_SOUNDS, "tone a.wav 11 0.5 400\n", "a sound too long"},
        {BRISOLT_MAKE_SOUNDS, "noise a.wav 0.1 1.5 400\n", "a level above 1"},
        {BRISOLT_MAKE_SOUNDS, "music a.wav 0.1 0.5 400 500\n", "music of two tones"},
        {BRISOLT_MAKE_SOUNDS, "bank out.exp missing.wav\n", "a bank of a sound not listed"},
        {BRISOLT_MAKE_SOUNDS, "tone ../out.exp 0.1 0.5 400\n", "a file outside the folder"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "waypoint racegraph_ai_long 0 0 0 10\n", "a waypoint of no race graph"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "template entities/cone.base cone.base\nracegraph entities/cone.base g\n",
         "a race graph from a template without a race-graph container"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "wall w.phb 2 0 0\n", "a wall of one post"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "splinenode s 0 0 0\n", "a node of no spline"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "floor f.phb 0.01 0 0 0 5\n", "a floor without width"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "ground f.phb 10\nfloor f.phb 0.01 0 0 5 5\n", "a floor in a ground's mesh"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "animation a.anm n/m wave 1 0 0 0 0 1 0\n", "an animation of one frame"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "animation a.anm n/m wave 60 0 0 0 0 1\n", "an animation without its swing"},
        {BRISOLT_MAKE_LEVEL_PACKAGE, "animation a.anm n wave 60 0 0 0 0 1 0\nanimation a.anm n wave 60 0 0 0 0 1 0\n",
         "a second animation of one name"},
        {BRISOLT_MAKE_CAR_PACK, "VehicleComponentData 0x1\n", "a record before its car"},
        {BRISOLT_MAKE_CAR_PACK, "car c\nVehicleComponentData 0x1 springValue=30\n", "too few values for a field"},
        {BRISOLT_MAKE_CAR_PACK, "car c\nAiSettingsData 0x1 Speed=3\n", "an unknown field"},
        {BRISOLT_MAKE_CAR_PACK, "car c\nWheelEntityType 0x1\n", "a wheel without its placement"},
    };
    // Every case must both fail and leave no output: neither a package file nor a generated sound
    // may exist afterwards.
    for (const auto& c : cases) {
        // The sound tool writes into a folder, the others into one export file.
        const bool sounds = std::string(c.tool) == BRISOLT_MAKE_SOUNDS;
        EXPECT_NE(RunToolOnText(c.tool, c.text, sounds ? "sounds" : "out.exp"), 0) << c.why;
        // A file left by one case would also fail every later case, so the first failing case is
        // the one that wrote it.
        EXPECT_FALSE(std::filesystem::exists("out.exp")) << c.why;
        EXPECT_FALSE(std::filesystem::exists("sounds/a.wav")) << c.why;
    }
}

// Fixture for loading built packages into a game; game, target and resources come from GameTest,
// and the game is initialized after GameTest's own set-up.
class SampleTrack : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game.Init();
    }
};

TEST_F(SampleTrack, TrackOneLoadsWithBothRaceLinesItsGridAndItsShortcut)
{
    // The level is built from its text source, then loaded through its level file.
    ASSERT_EQ(RunTool(BRISOLT_MAKE_LEVEL_PACKAGE, "levels/track01/track01.txt", "exports/track01_pc.exp"), 0);
    ASSERT_TRUE(game.LoadLevelPackage(cString("game/levels/track01/track01.lvl")));
    cWorld* world = game.World();
    ASSERT_NE(world, nullptr);

    for (const char* name : {"racegraph_ai_long", "racegraph_ai_long_reverse"}) {
        SCOPED_TRACE(name);
        cObject* found = target.FindRaceGraph(cString(name));
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->IsA(cRaceGraph::Class()));
        const auto* graph = static_cast<const cRaceGraph*>(found);
        // One segment that is also the start segment, whose only next connection leads back to
        // itself: a loop of one lap.
        ASSERT_EQ(graph->Segments.Count(), 1);
        const cRaceSegment& lap = *graph->Segments[0];
        EXPECT_EQ(graph->StartSegment.Get(), &lap);
        // At least twenty waypoints, each with its speed.
        ASSERT_GE(lap.Waypoints.Count(), 20);
        EXPECT_EQ(lap.Speeds.Count(), lap.Waypoints.Count());
        const float3 first = lap.Waypoints[0];
        const float3 last = lap.Waypoints[lap.Waypoints.Count() - 1];
        // The exact float comparison requires the last waypoint to repeat the first one's
        // coordinates.
        EXPECT_TRUE(first.x == last.x && first.y == last.y && first.z == last.z) << "a closed lap";
        ASSERT_EQ(lap.NextConnections.Count(), 1);
        EXPECT_EQ(lap.NextConnections[0]->Destination.Get(), &lap) << "the lap runs on into itself";
    }

    // Cars face along their marker's z axis in the race's mirrored frame, so forward markers point
    // towards -z in the level's own frame and reverse markers towards +z.
    const struct {
        const char* direction;
        float forwardZ;
    } grids[] = {{"forward", -1.0f}, {"reverse", 1.0f}};
    for (const auto& grid : grids) {
        // Slots 0 to 7 per direction, named like "forward_position007"; the check after the loop
        // shows no ninth forward slot exists.
        for (int slot = 0; slot < 8; ++slot) {
            char name[32];
            std::snprintf(name, sizeof name, "%s_position%03d", grid.direction, slot);
            cEntity* node = world->FindEntity(cString(name));
            ASSERT_NE(node, nullptr) << name;
            const mat4x3& matrix = node->GetWorldMatrix();
            // Column 2 of the world matrix is the marker's z axis and column 3 its position.
            EXPECT_NEAR(Mat4x3Column(matrix, 2).z, grid.forwardZ, 1e-5f) << name << " faces along the start straight";
            // |x - 30| = 3 puts each marker at x = 27 or x = 33, on either side of the straight's
            // centre line.
            EXPECT_NEAR(std::abs(Mat4x3Column(matrix, 3).x - 30.0f), 3.0f, 1e-5f) << name << " stands on the straight";
        }
    }
    EXPECT_EQ(world->FindEntity(cString("forward_position008")), nullptr);

    const struct {
        const char* graph;
        int32_t points;
    } cameraGraphs[] = {
        {"countdown_forward_3_position", 2}, {"countdown_forward_3_lookat", 2}, {"countdown_reverse_3_position", 2},
        {"countdown_reverse_3_lookat", 2},   {"countdown_2_position", 2},       {"countdown_2_lookat", 2},
        {"flyby_01_position", 3},            {"flyby_01_lookat", 3},            {"flyby_02_position", 3},
        {"flyby_02_lookat", 3},              {"flyby_03_position", 3},          {"flyby_03_lookat", 3},
    };
    // Full names carry the prefix, e.g. "racegraph_camera_flyby_01_lookat"; countdown graphs hold
    // two points, flybys three.
    for (const auto& camera : cameraGraphs) {
        const std::string name = std::string("racegraph_camera_") + camera.graph;
        const auto* graph = static_cast<const cRaceGraph*>(target.FindRaceGraph(cString(name.c_str())));
        ASSERT_NE(graph, nullptr) << name;
        ASSERT_EQ(graph->Segments.Count(), 1) << name;
        EXPECT_EQ(graph->Segments[0]->Waypoints.Count(), camera.points) << name;
    }

    cObject* shortcut = target.FindSpline(cString("ai_long_shortcuts_0"));
    ASSERT_NE(shortcut, nullptr);
    // A spline needs at least two nodes; the missing second name shows the track has only one
    // shortcut.
    EXPECT_GE(static_cast<c3dSpline*>(shortcut)->Nodes.Count(), 2);
    EXPECT_EQ(target.FindSpline(cString("ai_long_shortcuts_1")), nullptr);

    for (const char* mesh : {"game/levels/track01/track01_ground.phb", "game/levels/track01/track01_walls.phb",
                             "game/levels/track01/track01_pit.phb", "game/levels/track01/track01_sand.phb"}) {
        cResource* resource = resources.FindResource(cString(mesh));
        ASSERT_NE(resource, nullptr) << mesh;
        ASSERT_TRUE(resource->IsA(cPHBResource::Class()));
        // Each collision mesh must be a loaded PHB resource with data, not an empty file.
        EXPECT_GT(static_cast<cPHBResource*>(resource)->ByteCount(), 0u) << mesh;
    }

    const struct {
        const char* node;
        const char* mesh;
        int32_t category;
        const char* material;
    } levelNodes[] = {
        {"ground", "game/levels/track01/track01_ground.phb", 12, "collision_tarmac"},
        {"walls", "game/levels/track01/track01_walls.phb", 1, "collision_wall"},
        {"pit_lane", "game/levels/track01/track01_pit.phb", 1, "collision_pit"},
        {"sand_trap", "game/levels/track01/track01_sand.phb", 1, "collision_sand"},
    };
    for (const auto& n : levelNodes) {
        cEntity* node = world->FindEntity(cString(n.node));
        ASSERT_NE(node, nullptr) << n.node;
        ASSERT_TRUE(node->IsA(cPREntity::Class())) << n.node;
        const cPREntityBase* base = static_cast<cPREntity*>(node)->GetPREntityBase();
        ASSERT_NE(base, nullptr) << n.node;
        // The entity's physics bin must be the very resource found by name, so the node uses the
        // loaded mesh.
        EXPECT_EQ(base->PhysicsBin(), resources.FindResource(cString(n.mesh))) << n.node << " stands on its mesh";
        EXPECT_NE(base->PhysicsBin(), nullptr) << n.node;
        EXPECT_EQ(base->Category, n.category) << n.node;
        // The material name is compared through PHBMaterialName, so the enum value must map to the
        // expected name.
        EXPECT_STREQ(PHBMaterialName(base->PhysicsMaterial), n.material) << n.node;
    }

    // The props, and which of them a forward long race with shortcuts and a reverse short race take.
    const struct {
        const char* node;
        int32_t category;
        bool inForwardLong;
        bool inReverseShort;
    } props[] = {
        {"cone_start_left", kCategoryCone, true, true},
        {"tyre_long_0", kCategoryTyre, true, false},
        {"forward_oil_barrel_0", kCategoryOilBarrel, true, false},
        {"forward_oil_barrel_1", kCategoryOilBarrel, true, false},
        {"reverse_water_barrel_0", kCategoryWaterBarrel, false, true},
        {"exploding_barrel_short_0", kCategoryExplodingBarrel, false, true},
        {"forward_water_barrel_1", kCategoryWaterBarrel, true, false},
        {"forward_exploding_barrel_1", kCategoryExplodingBarrel, true, false},
    };
    // reverseShort leaves shortcuts to LayoutFlags' default.
    const LayoutFlags forwardLong{.reverse = false, .shortLayout = false, .shortcuts = true};
    const LayoutFlags reverseShort{.reverse = true, .shortLayout = true};
    for (const auto& p : props) {
        cEntity* node = world->FindEntity(cString(p.node));
        ASSERT_NE(node, nullptr) << p.node;
        ASSERT_TRUE(node->IsA(cPREntity::Class())) << p.node;
        const cPREntityBase* base = static_cast<cPREntity*>(node)->GetPREntityBase();
        ASSERT_NE(base, nullptr) << p.node;
        EXPECT_EQ(base->Category, p.category) << p.node;
        // Membership is decided from the node's name and category, checked for both layouts; a
        // cone at the start is in both, barrels only in their direction's layout.
        EXPECT_EQ(IsInRaceLayout(p.node, base->Category, forwardLong), p.inForwardLong) << p.node;
        EXPECT_EQ(IsInRaceLayout(p.node, base->Category, reverseShort), p.inReverseShort) << p.node;
    }
}

TEST_F(SampleTrack, TheWindmillTurnsItsBladesSlidesItsVaneSwingsItsWeathercockAndLoopsItsLampsWaveFromTheFireworks)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_LEVEL_PACKAGE, "levels/track01/track01.txt", "exports/track01_pc.exp"), 0);
    ASSERT_TRUE(game.LoadLevelPackage(cString("game/levels/track01/track01.lvl")));
    cEntity* windmill = game.World()->FindEntity(cString("windmill"));
    ASSERT_NE(windmill, nullptr);
    // Two components: the animator at 0 and, as the next test checks, the visual gadgets at 1.
    ASSERT_EQ(windmill->ComponentCount(), 2);
    ASSERT_TRUE(windmill->ComponentAt(0)->IsA(cSimpleAnimator::Class()));
    const auto* animator = static_cast<const cSimpleAnimator*>(windmill->ComponentAt(0));
    ASSERT_EQ(animator->AnimatorItems.Count(), 3);
    ASSERT_TRUE(animator->AnimatorItems[0]->IsA(cSimpleRotator::Class()));
    // Each item's Base() carries the tuned values; the cast follows the IsA check on the item
    // above.
    const auto& rotator = static_cast<const cSimpleRotatorBase&>(*animator->AnimatorItems[0]->Base());
    EXPECT_EQ(rotator.NodeName, cString("blades"));
    EXPECT_EQ(rotator.MaxSpeed, 45.0f);
    // Rotation type 2 with a top speed of 45.
    EXPECT_EQ(rotator.RotationType, 2);
    ASSERT_TRUE(animator->AnimatorItems[1]->IsA(cSimpleMover::Class()));
    const auto& mover = static_cast<const cSimpleMoverBase&>(*animator->AnimatorItems[1]->Base());
    EXPECT_EQ(mover.NodeName, cString("vane"));
    EXPECT_EQ(mover.AxisType, 1) << "up and down the mast";
    EXPECT_EQ(mover.Amplitude, 0.5f);
    ASSERT_TRUE(animator->AnimatorItems[2]->IsA(cSimpleMoverRotator::Class()));
    const auto& swing = static_cast<const cSimpleMoverRotatorBase&>(*animator->AnimatorItems[2]->Base());
    EXPECT_EQ(swing.NodeName, cString("weathercock"));
    EXPECT_EQ(swing.AxisType, 1) << "bobbing up and down";
    EXPECT_EQ(swing.RotationType, 0) << "swinging round the mast";
    EXPECT_EQ(swing.MaxRotationSpeed, 30.0f);
    // The loaded level keeps the model its template gave the windmill, so the items find their nodes.
    ASSERT_NE(windmill->GetModelNode(), nullptr);
    EXPECT_NE(c3DNode::FindByName(windmill->GetModelNode(), cString("blades")), nullptr);
    EXPECT_NE(c3DNode::FindByName(windmill->GetModelNode(), cString("vane")), nullptr);
    EXPECT_NE(c3DNode::FindByName(windmill->GetModelNode(), cString("weathercock")), nullptr);

    // The animation's one node is the lamp, found by its path from the windmill's model; its
    // "wave" track is one period of bobbing.
    const cSimpleAnimatorBase& base = animator->Template();
    ASSERT_NE(base.Animation(), nullptr);
    ASSERT_TRUE(base.Animation()->IsA(cAnimationResource::Class()));
    auto* set = static_cast<cAnimSet*>(static_cast<cAnimationResource*>(base.Animation())->GetContent());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->Nodes.Count(), 1);
    cResource* mesh = resources.FindResource(cString("game/levels/track01/windmill.mdd"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->GetContent(), nullptr) << "the tree the windmill's model copies";
    ASSERT_TRUE(mesh->GetContent()->IsA(cNamedObject::Class()));
    // The node's name is a path resolved against the mesh's named tree, the tree the windmill's
    // model is built from.
    EXPECT_NE(cNamedObject::FindByPath(set->Nodes[0]->GetName().CStr(), static_cast<cNamedObject*>(mesh->GetContent())),
              nullptr)
        << set->Nodes[0]->GetName().CStr();
    ASSERT_EQ(set->Nodes[0]->Tracks.Count(), 1);
    EXPECT_EQ(set->Nodes[0]->Tracks[0]->GetName(), cString("wave"));
    // Sixty keys for the one period.
    EXPECT_EQ(set->Nodes[0]->Tracks[0]->KeyCount(), 60);
    ASSERT_EQ(base.AnimTrackProperties.Count(), 1);
    const cAnimTrackProperties& wave = *base.AnimTrackProperties[0];
    EXPECT_EQ(wave.GetName(), cString("wave"));
    EXPECT_TRUE(wave.Looped);
    // The loop starts on the fireworks trigger event.
    EXPECT_EQ(wave.ActivatorMessageType, GameEventKey(GameEvent::kFireworksTrigger));
}

// The windmill's lamp shows now and then: a random timer of 4 to 9 s on a toggle gadget.
TEST_F(SampleTrack, TheWindmillShowsItsLampOnARandomTimer)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_LEVEL_PACKAGE, "levels/track01/track01.txt", "exports/track01_pc.exp"), 0);
    ASSERT_TRUE(game.LoadLevelPackage(cString("game/levels/track01/track01.lvl")));
    cEntity* windmill = game.World()->FindEntity(cString("windmill"));
    ASSERT_NE(windmill, nullptr);
    ASSERT_EQ(windmill->ComponentCount(), 2);
    // The gadgets component is the windmill's second component, after the animator.
    ASSERT_TRUE(windmill->ComponentAt(1)->IsA(cVisualGadgetsComponent::Class()));
    const auto& gadgets = static_cast<const cVisualGadgetsComponentBase&>(*windmill->ComponentAt(1)->Base());
    ASSERT_EQ(gadgets.Events.Count(), 1);
    EXPECT_TRUE(gadgets.Events[0]->IsA(cVGEF_Random::Class()));
    ASSERT_EQ(gadgets.Gadgets.Count(), 1);
    ASSERT_TRUE(gadgets.Gadgets[0]->IsA(cVGToggleNodeBase::Class()));
    EXPECT_EQ(gadgets.Gadgets[0]->NodeName, cString("lamp"));
    // The toggle gadget's first random action plays and shows the lamp.
    const cVGEA_Random* random = FirstRandomAction(*gadgets.Gadgets[0]);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->Action, cVGEventActionEnum::kPlayShow);
    // Delay.x and Delay.y bound the random wait, 4 to 9 seconds.
    EXPECT_EQ(random->Delay.x, 4.0f);
    EXPECT_EQ(random->Delay.y, 9.0f);
}

TEST_F(SampleTrack, TrackOneCarriesAnAmbienceAndAReverbAreaUnderTheGenericPreset)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_LEVEL_PACKAGE, "levels/track01/track01.txt", "exports/track01_pc.exp"), 0);
    ASSERT_TRUE(game.LoadLevelPackage(cString("game/levels/track01/track01.lvl")));
    cEntity* ambience = game.World()->FindEntity(cString("ambience"));
    ASSERT_NE(ambience, nullptr);
    ASSERT_EQ(ambience->ComponentCount(), 1);
    ASSERT_TRUE(ambience->ComponentAt(0)->IsA(cSimpleAmbientSoundComponent::Class()));
    // Two layers: a wind played once and a second layer repeating every 4 to 9 seconds.
    const auto& layers = static_cast<const cSimpleAmbientSoundComponent*>(ambience->ComponentAt(0))->Layers;
    ASSERT_EQ(layers.Count(), 2);
    EXPECT_EQ(layers[0]->Template().MinMaxDelay.x, -1.0f) << "the wind plays once, at start of running";
    EXPECT_EQ(layers[0]->Template().Sound.GetName(), cString("sound/ambience/wind"));
    EXPECT_EQ(layers[1]->Template().MinMaxDelay.x, 4.0f);
    EXPECT_EQ(layers[1]->Template().MinMaxDelay.y, 9.0f);

    cEntity* reverb = game.World()->FindEntity(cString("reverb_start"));
    ASSERT_NE(reverb, nullptr);
    ASSERT_EQ(reverb->ComponentCount(), 1);
    // The start area's reverb component uses the stub's preset and its distance range.
    ASSERT_TRUE(reverb->ComponentAt(0)->IsA(cReverbArea::Class()));
    const auto* area = static_cast<const cReverbArea*>(reverb->ComponentAt(0));
    EXPECT_EQ(area->ReverbPreset.id, 1396965390u) << "the stub's Generic preset";
    EXPECT_EQ(area->MinMaxDistance.x, 490.0f);
}

TEST_F(SampleTrack, TheLightningCarPackLoadsItsSevenDatabasesAndTemplates)
{
    ASSERT_EQ(RunTool(BRISOLT_MAKE_CAR_PACK, "cars/car_data_pc_alltime.txt", "exports/car_data_pc_alltime_pc.exp"), 0);
    // The package is added to the resource manager's list with a game export type, so that
    // LoadPackage below can find it by name.
    auto* descriptor = new cPackageDescriptor;
    descriptor->SetName(cString("car_data_pc_alltime"));
    descriptor->SetExportType(kExportGame);
    resources.GetPackageDescriptors().PushBack(descriptor);
    ASSERT_TRUE(resources.LoadPackage(cString("car_data_pc_alltime"), 1)) << "the PC platform's file";

    const struct {
        const char* table;
        std::size_t recordSize;
        uint32_t records;
    } tables[] = {
        {"CarEntityType_Ta621dcdc", 88, 1},       {"VehicleComponentData_T437a64b8", kVehicleRecordSize, 1},
        {"RaceAiComponentData_Taa1f47e4", 196, 1}, {"AiSettingsData_Tfe706918", 132, 1},
        {"SpatialComponentData_T1e3f17f5", 48, 5}, {"WheelEntityType_Te020e671", 32, 4},
        {"HelperData_T071b4867", 40, 7},
    };
    std::vector<uint8_t> car;
    std::vector<uint8_t> vehicle;
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        // The table's files share this backslash-separated base path with a per-table extension.
        const std::string base = std::string("Data\\Win32\\CarPaks\\Lightning\\") + t.table;
        GameVector<uint8_t> objects;
        // The byte count must be records times record size, e.g. 5 x 48 = 240 for the spatial data
        // and 7 x 40 = 280 for the helpers.
        ASSERT_EQ(FetchBlockFile(base + ".objects", objects), int(t.records * t.recordSize));
        GameVector<uint32_t> ids;
        GameVector<uint8_t> dataBlock;
        std::span<uint8_t> records(objects.Data(), objects.Count());
        // Loading fills one id per record; the span's records are kept for the car and vehicle
        // tables.
        ASSERT_TRUE(LoadBlockDatabase(ids, records, base, dataBlock));
        EXPECT_EQ(uint32_t(ids.Count()), t.records);
        // The record size picks out the car table (88 bytes) and the vehicle table.
        if (t.recordSize == 88)
            car.assign(records.begin(), records.end());
        if (t.recordSize == kVehicleRecordSize)
            vehicle.assign(records.begin(), records.end());
    }
    // memcpy reads four bytes at any offset without needing the field to be aligned.
    const auto word = [](const std::vector<uint8_t>& bytes, std::size_t offset) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);   // little-endian on this machine
        return value;
    };
    ASSERT_EQ(car.size(), 88u);
    // The car record refers to other records by id: the first wheel at offset 8, the placement at
    // offset 24.
    EXPECT_EQ(word(car, 8), 0x11u) << "the first wheel by its id";
    EXPECT_EQ(word(car, 24), 0x20u) << "the car's placement by its id";
    ASSERT_EQ(vehicle.size(), std::size_t(kVehicleRecordSize));
    EXPECT_EQ(word(vehicle, 4), 100u) << "maximum health";
    // 999 at offset 588 means the surface is not overridden.
    EXPECT_EQ(word(vehicle, 588), 999u) << "no surface override";
    for (const char* base : {"game/bases/car_lightning_chassis.base", "game/bases/lightning_wheel.base"})
        EXPECT_NE(resources.FindResource(cString(base)), nullptr) << base;

    // The chassis sounds: three engine layers over the speed bands, a skid and the engine start.
    cResource* chassis = resources.FindResource(cString("game/bases/car_lightning_chassis.base"));
    ASSERT_NE(chassis, nullptr);
    const auto* chassisTemplate = static_cast<const cEntityBase*>(chassis->GetContent());
    ASSERT_NE(chassisTemplate, nullptr);
    const cEngineSoundBase* found = nullptr;
    // The search stops at the first engine sound component of the chassis template.
    for (int32_t i = 0; i < chassisTemplate->Components().Count() && found == nullptr; ++i)
        if (chassisTemplate->Components()[i]->IsA(cEngineSoundBase::Class()))
            found = static_cast<const cEngineSoundBase*>(chassisTemplate->Components()[i]);
    ASSERT_NE(found, nullptr);
    const cEngineSoundBase& engine = *found;
    EXPECT_FALSE(engine.AutoStartEngine);
    ASSERT_EQ(engine.RunningItemBases.Count(), 7);
    // Rows hold the fade-in range then the fade-out range; neighbours overlap, so layer 0 fades
    // out over 0.3 to 0.45 while layer 1 fades in over the same band.
    const float bands[3][4] = {{-1.0f, -0.5f, 0.3f, 0.45f}, {0.3f, 0.45f, 0.7f, 0.85f}, {0.7f, 0.85f, 2.0f, 3.0f}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.RunningItemBases[i]->IsA(cEngineLayerBase::Class())) << i;
        const auto& layer = *static_cast<const cEngineLayerBase*>(engine.RunningItemBases[i]);
        EXPECT_EQ(layer.MinFadeRangeRel.x, bands[i][0]) << i;
        EXPECT_EQ(layer.MinFadeRangeRel.y, bands[i][1]) << i;
        EXPECT_EQ(layer.MaxFadeRangeRel.x, bands[i][2]) << i;
        EXPECT_EQ(layer.MaxFadeRangeRel.y, bands[i][3]) << i;
        EXPECT_TRUE(layer.PitchEnabled) << i;
        ASSERT_NE(layer.SoundBase, nullptr) << i;
    }
    // Item 3 is the skid and item 4 plays on the engine start event.
    EXPECT_TRUE(engine.RunningItemBases[3]->IsA(cEngineSkidBase::Class()));
    EXPECT_EQ(engine.RunningItemBases[4]->OnActivateMessageType, GameEventKey(GameEvent::kStartEngine));
    // Two items that their activation limiters start: the rush of air while the car is more than
    // 0.8 m up, a thud while it pitches beyond 10 degrees either way.
    const struct {
        const cClassRecord* limiterClass;
        float min, max;
        int32_t relation;
    } limited[] = {{cASE_HeightLimiter::Class(), -1.0f, 0.8f, ecRelation::kMore},
                   {cASE_PitchLimiter::Class(), -10.0f, 10.0f, ecRelation::kOutOfRange}};
    for (int i = 0; i < 2; ++i) {
        const cEngineItemBase& item = *engine.RunningItemBases[5 + i];
        ASSERT_NE(item.SoundBase, nullptr) << i;
        ASSERT_NE(item.ActivationEvent, nullptr) << i;
        EXPECT_TRUE(item.ActivationEvent->IsA(limited[i].limiterClass)) << i;
        EXPECT_EQ(item.ActivationEvent->MinMaxRange.x, limited[i].min) << i;
        EXPECT_EQ(item.ActivationEvent->MinMaxRange.y, limited[i].max) << i;
        EXPECT_EQ(item.ActivationEvent->Relation, limited[i].relation) << i;
        // No activation message is set, so only the limiter's condition starts the item.
        EXPECT_EQ(item.OnActivateMessageType, kUnsetMessageType) << "the limiter alone starts it";
    }
}

// The sample car's skins: two descriptors in package "cargfx" written for its chassis, their
// textures in package "car_lightning_skins"; the chassis's gadgets show a brake light on "BrakeOn"
// and hide it on "BrakeOff", and play the metal sparks of package "effects" on "Hit Collision":
// loaded before the car data, as the partner logo screen loads them, the sparks are linked.
TEST_F(SampleTrack, TheLightningChassisGathersItsTwoSkinsAndCarriesABrakeLightAndASparkGadget)
{
    // The loader lives until the end of the test, while all four packages are loaded.
    c3DMaterialLoader loader;   // the effects' material scripts load as the 3D engine loads them
    loader.MarkMemberOwned();
    // The three packages are built first, then the car pack, each once per program.
    for (const char* package : {"effects", "cargfx", "car_lightning_skins"})
        ASSERT_EQ(RunTool(BRISOLT_MAKE_PACKAGE, std::string("packages/") + package + ".txt",
                          (std::string("exports/") + package + "_pc.exp").c_str()),
                  0)
            << package;
    ASSERT_EQ(RunTool(BRISOLT_MAKE_CAR_PACK, "cars/car_data_pc_alltime.txt", "exports/car_data_pc_alltime_pc.exp"), 0);
    // All four descriptors are registered before any load, so each package can be found by name.
    for (const char* package : {"effects", "cargfx", "car_lightning_skins", "car_data_pc_alltime"}) {
        auto* descriptor = new cPackageDescriptor;
        descriptor->SetName(cString(package));
        descriptor->SetExportType(kExportGame);
        resources.GetPackageDescriptors().PushBack(descriptor);
    }
    // Effects load before the car data, so the sparks can link; the skins package loads only after
    // the skin descriptors are checked.
    ASSERT_TRUE(resources.LoadPackage(cString("effects"), 1));
    ASSERT_TRUE(resources.LoadPackage(cString("cargfx"), 1));
    ASSERT_TRUE(resources.LoadPackage(cString("car_data_pc_alltime"), 1));

    cResource* chassis = resources.FindResource(cString("game/bases/car_lightning_chassis.base"));
    ASSERT_NE(chassis, nullptr);
    const auto* chassisTemplate = static_cast<const cEntityBase*>(chassis->GetContent());
    ASSERT_NE(chassisTemplate, nullptr);
    const cTextureChangerComponentBase* changer = nullptr;
    const cVisualGadgetsComponentBase* gadgets = nullptr;
    for (int32_t i = 0; i < chassisTemplate->Components().Count(); ++i) {
        const cComponentBase* component = chassisTemplate->Components()[i];
        if (component->IsA(cTextureChangerComponentBase::Class()))
            changer = static_cast<const cTextureChangerComponentBase*>(component);
        if (component->IsA(cVisualGadgetsComponentBase::Class()))
            gadgets = static_cast<const cVisualGadgetsComponentBase*>(component);
    }
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(Text(changer->DefaultTextureID), "skin0");
    // Both skins must be gathered from cargfx while their textures are not loaded yet.
    ASSERT_EQ(changer->SkinList().Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const cTextureChangerResource* skin = changer->Skin(i);
        ASSERT_NE(skin, nullptr) << i;
        EXPECT_EQ(Text(skin->TextureID), "skin" + std::to_string(i));
        EXPECT_EQ(Text(skin->PackageName), "car_lightning_skins");
        EXPECT_EQ(Text(skin->DiffuseTextureName), "game/cars/lightning/skin" + std::to_string(i) + ".dds");
    }
    // Loading the skins package afterwards makes their textures available by name.
    ASSERT_TRUE(resources.LoadPackage(cString("car_lightning_skins"), 1));
    EXPECT_NE(resources.FindResource(cString("game/cars/lightning/skin1.dds")), nullptr);

    // The body's set-up binds the grey paint of "cargfx" to the material's "Diffuse" sampler, by
    // the id of the loaded texture; the texture changer starts from that name and replaces it.
    const char* const paint = "game/cars/lightning/body.dds";
    cResource* paintTexture = resources.FindResource(cString(paint));
    // The paint texture must already be loaded from cargfx when the model refers to it.
    ASSERT_NE(paintTexture, nullptr) << "loaded with cargfx, before the car model names it";
    EXPECT_EQ(Text(changer->DefaultDiffuseTextureName), paint);
    cResource* model = resources.FindResource(cString("game/cars/lightning/chassis.mds"));
    ASSERT_TRUE(model != nullptr && model->IsA(cModelResource::Class()));
    const cModelSetup* setup = static_cast<cModelResource*>(model)->ModelSetup();
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->Children.Count(), 3) << "the body, the brake light and the tilt light";
    EXPECT_EQ(Text(setup->Children[1]->GetName()), "light_brake");
    EXPECT_EQ(Text(setup->Children[2]->GetName()), "light_tilt");
    const cMSNode& body = *setup->Children[0];
    EXPECT_EQ(Text(body.GetName()), "body");
    ASSERT_EQ(body.SubMeshes.Count(), 1);
    const cMSSubMesh& bodyMesh = *body.SubMeshes[0];
    EXPECT_EQ(Text(bodyMesh.MaterialName), "common/render/materials/simple_diffuse.mat");
    ASSERT_EQ(bodyMesh.TextureNames.Count(), 1);
    ASSERT_EQ(bodyMesh.Textures.Count(), 1);
    EXPECT_EQ(Text(bodyMesh.TextureNames[0]), "Diffuse");
    // The sampler's texture slot holds the loaded paint's global id, so the binding is to that
    // resource.
    EXPECT_EQ(bodyMesh.Textures[0], paintTexture->GetGlobalID());

    ASSERT_NE(gadgets, nullptr);
    // Five events, the fifth being the specials event; three gadgets: brake light, sparks and tilt
    // light.
    ASSERT_EQ(gadgets->Events.Count(), 5);
    EXPECT_TRUE(gadgets->Events[4]->IsA(cVGEF_Specials::Class()));
    ASSERT_EQ(gadgets->Gadgets.Count(), 3);
    const cVisualGadgetBase& light = *gadgets->Gadgets[0];
    ASSERT_TRUE(light.IsA(cVGToggleNodeBase::Class()));
    EXPECT_EQ(Text(light.NodeName), "light_brake");
    const cVGEventAction* on = light.FindAction(GameEventKey(GameEvent::kBrakeOn));
    const cVGEventAction* off = light.FindAction(GameEventKey(GameEvent::kBrakeOff));
    ASSERT_TRUE(on != nullptr && off != nullptr);
    EXPECT_EQ(on->Action, cVGEventActionEnum::kPlayShow);
    // The brake light is shown on braking and hidden on release.
    EXPECT_EQ(off->Action, cVGEventActionEnum::kStopHide);

    ASSERT_TRUE(gadgets->Gadgets[1]->IsA(cVGEffectBase::Class()));
    const auto& sparks = *static_cast<const cVGEffectBase*>(gadgets->Gadgets[1]);
    const cVGEventAction* hit = sparks.FindAction(GameEventKey(GameEvent::kHitCollision));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Action, cVGEventActionEnum::kPlayShow);
    cResource* metalSparks = resources.FindResource(cString("game/effects/metal_sparks.fxb"));
    ASSERT_NE(metalSparks, nullptr);
    // The gadget's effect is the very resource loaded with the effects package.
    EXPECT_EQ(sparks.EffectResource.object, metalSparks) << "the effect the car pack names, already loaded";
    EXPECT_NE(static_cast<cEffectResource*>(metalSparks)->Template(), nullptr);

    // The tilt light: hidden as the engine starts, shown while the car rolls or pitches past 10
    // degrees (stored in radians).
    const cVisualGadgetBase& tilt = *gadgets->Gadgets[2];
    ASSERT_TRUE(tilt.IsA(cVGToggleNodeBase::Class()));
    EXPECT_EQ(Text(tilt.NodeName), "light_tilt");
    const cVGEventAction* start = tilt.FindAction(GameEventKey(GameEvent::kStartEngine));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Action, cVGEventActionEnum::kStopHide);
    // Two actions: the engine-start hide and the roll-or-pitch threshold.
    ASSERT_EQ(tilt.Actions.Count(), 2);
    ASSERT_TRUE(tilt.Actions[1]->IsA(cVGEA_Special_RollOrPitchThreshold::Class()));
    // Ten degrees times 0.017453292 is about 0.174533 radians, checked to within 1e-6.
    EXPECT_NEAR(static_cast<const cVGEA_Special*>(tilt.Actions[1])->AngleThreshold, 10.0f * 0.017453292f, 1e-6f);
}

}  // namespace
