#include "game/ui/game_system.h"

#include "engine/platform/string_hash.h"
#include "game/states/game_state.h"
#include "game/states/logo_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class NamedRaceSystem : public ComponentSystemBase {
public:
    void Update() override {}
    void Reset() override {}
};

// Each test starts without a GameSystem and destroys the one it made.
class GameSystemTest : public ::testing::Test {
protected:
    void TearDown() override { delete GameSystem::Instance(); }
};

TEST_F(GameSystemTest, TheCreatorMakesOneInstanceAndKeepsItsFirstId)
{
    GameSystem* first = GameSystem::Create(StringHash("GameSystem"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Id(), StringHash("GameSystem"));
    EXPECT_EQ(GameSystem::Create(1234u), first);
    EXPECT_EQ(first->Id(), StringHash("GameSystem"));
    EXPECT_EQ(static_cast<GameSystemBase*>(first)->Id(), StringHash("GameSystem"));
}

TEST_F(GameSystemTest, ItRegistersTheFiveTopLevelStatesAndEntersLogoStateOnItsFirstUpdate)
{
    GameSystem* game = GameSystem::Create(StringHash("GameSystem"));
    for (const char* name : {"LogoState", "StartState", "FrontendState", "LobbyState", "GameState"})
        EXPECT_NE(game->GetState(StringHash(name)), nullptr) << name;
    EXPECT_EQ(game->TopState(), nullptr);
    EXPECT_EQ(game->RaceStartTime, GameSystem::kNoRaceStarted);
    EXPECT_NE(game->Controllers, nullptr);

    game->Update();
    EXPECT_EQ(game->TopStateId(), StringHash(LogoState::kName));
    EXPECT_FLOAT_EQ(static_cast<float>(game->GameClock), game->FrameTime);
}

TEST_F(GameSystemTest, RaceSystemsAreFiledAndFoundByTheStringIdOfTheirNames)
{
    EXPECT_EQ(GetGameSystem(StringHash("ProgressSystem")), nullptr);
    auto system = std::make_shared<NamedRaceSystem>();
    AddGameSystem(StringHash("ProgressSystem"), system);
    ASSERT_NE(GameSystem::Instance(), nullptr);
    EXPECT_EQ(GetGameSystem(StringHash("ProgressSystem")), system);
    EXPECT_EQ(GetGameSystemAs<NamedRaceSystem>(StringHash("ProgressSystem")), system);
    EXPECT_EQ(GetGameSystem(StringHash("RaceAiComponentSystem")), nullptr);
    RemoveGameSystem(StringHash("ProgressSystem"));
    EXPECT_EQ(GetGameSystem(StringHash("ProgressSystem")), nullptr);
}

}  // namespace
