/*
 * Runs JokerUpdateSystem against a PhysX test world. The fixture builds one dynamic actor with a
 * box shape and a sphere shape. System returns a joker whose lookup resolves only kActor to that
 * actor. Knocked adds a cone or tyre, binds it to a shared engine entity, knocks it with kActor
 * and then overwrites its timer. Collides reports whether no shape has collisions disabled.
 */
#include "game/race/systems/joker_update_system.h"

#include "engine/world/entity/entity.h"
#include "game/app/game_entity.h"
#include "game/race/systems/race_systems_test_support.h"
#include "host/physx/nx_test_world.h"

#include <vector>

namespace {

// The only actor id the lookup in System resolves; any other id gives null.
constexpr uint32_t kActor = 31;

class JokerTest : public RaceSystemsTest {
protected:
    JokerTest()
    {
        NxBoxShapeDesc box;
        box.dimensions = {0.2f, 0.4f, 0.2f};
        NxSphereShapeDesc sphere;
        sphere.radius = 0.2f;
        NxBodyDesc body;
        NxActorDesc desc;
        desc.shapes = {&box, &sphere};
        desc.body = &body;
        desc.density = 1.0f;
        actor = world.scene->createActor(desc);
    }

    JokerUpdateSystem System()
    {
        return JokerUpdateSystem([this](uint32_t id) { return id == kActor ? actor : nullptr; });
    }
    template <class Prop>
    Prop& Knocked(uint32_t id, float timer)
    {
        Prop& prop = AddProp<Prop>(id);
        prop.Entity().SetEngineEntity(&engineEntity);
        // The prop is knocked first, and then its timer is replaced with the value the test wants.
        prop.Knock(kActor);
        prop.fadeTimer = timer;
        return prop;
    }
    bool Collides() const
    {
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
            if (actor->getShapes()[i]->getFlag(NX_SF_DISABLE_COLLISION))
                return false;
        return true;
    }

    NxTestWorld world;
    NxActor* actor = nullptr;
    cEntity engineEntity;
};

TEST_F(JokerTest, AKnockedConeFadesInItsLastSecondThenStopsColliding)
{
    ConeEntityType& cone = Knocked<ConeEntityType>(1, ConeEntityType::kFadeSeconds);
    JokerUpdateSystem joker = System();
    std::vector<int> colourSteps;
    cColor last = kColorWhite;
    int steps = 0;
    // Steps until the fade ends, recording each step at which the model colour changes. The assert
    // guards against a timer that never runs out.
    while (cone.fadeTimer > 0.0f) {
        joker.Update();
        ++steps;
        if (!(engineEntity.GetModelColor() == last)) {
            colourSteps.push_back(steps);
            last = engineEntity.GetModelColor();
        }
        ASSERT_LT(steps, 1000);
    }
    EXPECT_EQ(steps, 480) << "eight seconds of 1/60 s steps in 32-bit floats";
    ASSERT_FALSE(colourSteps.empty());
    // After 420 steps the float timer is just below 1.0, so the first alpha is set on that step.
    EXPECT_EQ(colourSteps.front(), 420) << "the colour is first set just below one second";
    // Step 480 ends the fade without setting a colour, so the last colour change is at step 479.
    EXPECT_EQ(colourSteps.back(), 479);
    EXPECT_EQ(cone.fadeTimer, -1.0f);
    for (NxBodyFlag flag : {NX_BF_FROZEN_POS_X, NX_BF_FROZEN_POS_Y, NX_BF_FROZEN_POS_Z, NX_BF_FROZEN_ROT_X,
                            NX_BF_FROZEN_ROT_Y, NX_BF_FROZEN_ROT_Z})
        EXPECT_TRUE(actor->readBodyFlag(flag)) << flag;
    EXPECT_FALSE(Collides()) << "every shape stops colliding";

    // Another pass leaves the parked timer at -1.
    joker.Update();
    EXPECT_EQ(cone.fadeTimer, -1.0f) << "a faded prop is left alone";
}

TEST_F(JokerTest, AlphaFollowsTheTimeLeftInTheLastSecondOnly)
{
    struct Case {
        float before;
        bool coloured;
        uint8_t alpha;
    };
    // A timer of 0.5 plus one step ends the step at 0.5, giving alpha 127. A timer of 1.5 is still
    // above 1 after its step. A timer of -1 or 0 is never stepped.
    const Case cases[] = {
        {0.5f + JokerUpdateSystem::kFadeStep, true, 127},
        {1.5f, false, 0},
        {-1.0f, false, 0},
        {0.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        engineEntity.SetModelColor(kColorWhite);
        TyreEntityType& tyre = Knocked<TyreEntityType>(2, c.before);
        System().Update();
        EXPECT_EQ(engineEntity.GetModelColor().channel[3], c.coloured ? c.alpha : 255);
        EXPECT_TRUE(Collides());
        if (c.before <= 0.0f) {
            EXPECT_EQ(tyre.fadeTimer, c.before) << "an idle prop is untouched";
        }
        // Clears the props so each case starts with only its own tyre.
        TearDown();
    }
}

TEST_F(JokerTest, TheNextRaceFadesWhenARaceEndedMidFade)
{
    JokerUpdateSystem joker = System();
    Knocked<ConeEntityType>(1, ConeEntityType::kFadeSeconds);
    Knocked<TyreEntityType>(2, ConeEntityType::kFadeSeconds);
    // The first Update counts two running fades. After TearDown empties the lists, the second
    // Update walks nothing and recounts zero.
    joker.Update();
    TearDown();   // the race ends with both fades running
    joker.Update();

    // Two and a half steps: after two steps half a step is left, and the third step ends the fade.
    ConeEntityType& cone = Knocked<ConeEntityType>(3, 2.5f * JokerUpdateSystem::kFadeStep);
    joker.Update();
    joker.Update();
    EXPECT_GT(cone.fadeTimer, 0.0f);
    joker.Update();
    EXPECT_EQ(cone.fadeTimer, -1.0f) << "one step a tick, to the end";
    EXPECT_FALSE(Collides());
}

TEST_F(JokerTest, APropWhoseActorIsGoneStillEndsItsFade)
{
    TyreEntityType& tyre = Knocked<TyreEntityType>(3, JokerUpdateSystem::kFadeStep / 2);
    // A default system has no actor lookup, so the fade ends but both shapes keep colliding.
    JokerUpdateSystem().Update();
    EXPECT_EQ(tyre.fadeTimer, -1.0f);
    EXPECT_TRUE(Collides());
}

}  // namespace
