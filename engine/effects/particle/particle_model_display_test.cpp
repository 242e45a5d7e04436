// The "Model" display: each particle slot has its own clone of the model for the emitter's whole
// life, hidden until its particle lives, placed at the particle and tinted by its colour; a
// "Physical Object" particle's clone shows only while its physics object exists.

#include "engine/core/resources/resource.h"
#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_draw_env_test_support.h"
#include "engine/effects/effect_physics_port.h"
#include "engine/effects/effect_test_support.h"
#include "engine/effects/particle/particle_record.h"
#include "engine/effects/particle/slow_particle.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A model resource as far as the display reads it: a resource whose content is a node.
class cNodeHoldingResource : public cResource {
    BRISOLT_CLASS(cNodeHoldingResource, cResource);

public:
    // Returns Held, so the display finds a node as the resource's content.
    cObject* GetContent() override { return Held; }

    // Owned by the fixture: it is made in SetUp and released in TearDown.
    c3DNode* Held = nullptr;
};

// Physics objects as plain objects; none in the scene.
class cObjectMakingPort final : public cEffectPhysicsPort {
public:
    NxScene* FluidScene() override { return nullptr; }
    // Records the node it is given and returns a new plain object with one added reference.
    cObject* CreateParticleObject(const float3&, const float3&, float, bool, c3DNode* node) override
    {
        carried = node;
        cObject* object = cClassRecord::CreateInstance(cObject::Class(), 0);
        object->AddRef();
        return object;
    }
    // Counts removals so that a test can check every object goes.
    void RemoveParticleObject(cObject&) override { ++removed; }

    c3DNode* carried = nullptr;
    int32_t removed = 0;
};

}  // namespace

BRISOLT_REGISTER_CLASS(cNodeHoldingResource);

namespace {

class ModelParticles : public testing::Test {
protected:
    // Finalizes the class hierarchy once for the suite, before any test runs.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The model resource holds a new empty node named "crate". The port is registered so that
    // particle objects come from it.
    void SetUp() override
    {
        model = static_cast<cNodeHoldingResource*>(cClassRecord::CreateInstance(cNodeHoldingResource::Class(), 0));
        model->AddRef();
        c3DNodeDesc desc;
        desc.name = cString("crate");
        model->Held = env.engine->CreateNode(desc);
        cEffectPhysicsPort::Register(&port);
    }
    void TearDown() override
    {
        // Unregisters the port, then clears the running effects and the templates that point at
        // the model; only after that are the node and the resource released.
        cEffectPhysicsPort::Register(nullptr);
        env.server.Clear();
        templates.Clear();
        model->Held->Release();
        model->Release();
    }

    // Frames until the effect is gone (at most 40).
    void RunOut(cSlowParticle* emitter)
    {
        // The weak pointer turns null when the effect is gone, which ends the loop early. 40
        // frames is the cap, and the expectation fails if the effect is still alive after them.
        cWPtr effect(emitter->Effect());
        for (int32_t frame = 0; frame < 40 && effect.Get() != nullptr; ++frame) {
            env.Frame();
        }
        EXPECT_EQ(effect.Get(), nullptr);
    }
    // Three model particles at start, still, fading over half a second.
    cSlowParticle* Play(int32_t positionKind)
    {
        cSlowParticleBase* base = nullptr;
        cEffectBase* effect = templates.Make<cSlowParticleBase>(kEffectLazy, &base);
        effect->Radius = 1.0f;
        base->SetParticleDisplayType(kParticleDisplayModel);
        base->ParticleDisplay->Model.object = model;
        base->SetEmitShapeType(kEmitShapePoint);
        base->SetParticlePosType(positionKind);
        base->EmitTimer->ParticleCount = 3;
        // Life 0.5 s with FadeIn and FadeOut 0: Emit sets LifeFactor to 0, and the first Update
        // falls to the last branch and sets it to 1. The colour is therefore at full strength
        // after one frame.
        base->SetParticleLifeTimeType(kParticleLifeFading);
        base->ParticleLifeTime->LifeTime = 0.5f;
        base->ParticleLifeTime->FadeIn = 0.0f;
        base->ParticleLifeTime->FadeOut = 0.0f;
        base->DisplayWrapper.SetColor(cColor{200, 100, 50, 255});
        effect->Init();
        mat4x3 m = kMat4x3Identity;
        // The play matrix moves the point emitter to z 0.5, where every particle starts.
        Mat4x3SetColumn(m, 3, float3{0.0f, 0.0f, 0.5f});
        cEffect* running = env.server.Play(effect, m, nullptr, cString());
        // The emitter is the effect's first item; the result is null when Play fails.
        return running != nullptr ? static_cast<cSlowParticle*>(running->Items()[0]) : nullptr;
    }

    cEffectDrawEnv env{"common/render/materials/effect/fx_sprite.mat"};
    cEffectTemplates templates;
    cNodeHoldingResource* model = nullptr;
    cObjectMakingPort port;
};

TEST_F(ModelParticles, EachSlotHasAHiddenCloneThatShowsAndFollowsItsLivingParticle)
{
    cSlowParticle* emitter = Play(kParticlePosSimple);
    ASSERT_NE(emitter, nullptr);
    // There is one clone per capacity slot, present from the start, before any particle lives.
    ASSERT_EQ(emitter->Display.ModelNodes.Count(), emitter->Capacity);
    for (c3DNode* clone : emitter->Display.ModelNodes) {
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, model->Held) << "a clone, not the model";
        EXPECT_TRUE(clone->IsTravelStop()) << "hidden until its particle lives";
        EXPECT_TRUE(clone->HasStorageProperty(k3DStorageModelColor));
    }
    // A single frame emits all three particles.
    env.Frame();
    ASSERT_EQ(emitter->Display.InstanceCount, 3) << "every living model particle counts";
    for (int32_t slot = 0; slot < 3; ++slot) {
        const c3DNode& clone = *emitter->Display.ModelNodes[slot];
        EXPECT_FALSE(clone.IsTravelStop()) << slot;
        // The z of 0.5 comes from the play matrix, carried through the particle's position.
        EXPECT_EQ(Mat4x3Column(clone.LocalMatrix(), 3).z, 0.5f) << "at its particle";
        const float4* colour = clone.StorageValue(k3DStorageModelColor);
        ASSERT_NE(colour, nullptr);
        // Fade 1, life factor 1 and alpha 255 give red 200/255 and alpha 1.
        EXPECT_NEAR(colour->x, 200.0f / 255.0f, 1.0f / 255.0f) << "the particle's colour at full life";
        EXPECT_NEAR(colour->w, 1.0f, 1.0f / 255.0f);
    }
    RunOut(emitter);
}

TEST_F(ModelParticles, TheRollTurnsAboutTheVerticalAndTheSizeScales)
{
    cParticleRecord record;
    record.Roll.Angle = 0.5f;
    record.Size.Width = 2.0f;
    record.Size.Height = 3.0f;
    record.Pos.Position = {1.0f, 2.0f, 3.0f};
    // Calls ModelParticleMatrix directly, without playing an effect.
    const mat4x3 m = ModelParticleMatrix(record, kMat4x3Identity);
    const float3 across = Mat4x3Column(m, 0);
    // cos(-0.5) and -sin(-0.5) give cos 0.5 and sin 0.5 in column 0, each scaled by width 2.
    EXPECT_NEAR(across.x, 2.0f * std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(across.z, 2.0f * std::sin(0.5f), 1e-6f);
    // Height 3 scales only the vertical column, and position y 2 is copied unchanged.
    EXPECT_EQ(Mat4x3Column(m, 1).y, 3.0f);
    EXPECT_EQ(Mat4x3Column(m, 3).y, 2.0f);
}

TEST_F(ModelParticles, APhysicalObjectsCloneShowsOnlyWhileItsObjectExists)
{
    cSlowParticle* emitter = Play(kParticlePosPhysicalObject);
    ASSERT_NE(emitter, nullptr);
    // The Physical Object position kind gives the emitter a fluid.
    ASSERT_NE(emitter->Fluid, nullptr);
    env.Frame();
    ASSERT_EQ(emitter->Display.InstanceCount, 3);
    // After one frame the objects are only queued, so the clones stay hidden.
    EXPECT_TRUE(emitter->Display.ModelNodes[0]->IsTravelStop()) << "its object is only queued";
    // Clears earlier activity, so the next take reports only this run.
    ForgetEffectActivity();
    // Runs the queued commands, which create the objects through the port.
    cParticleFluid::RunAllCommands();
    // carried keeps only the last node passed, which is slot 2's clone.
    EXPECT_EQ(port.carried, emitter->Display.ModelNodes[2]) << "the object carries the clone";
    EXPECT_EQ(TakeNewEffectActivity(), uint32_t(kEffectActivityPhysicalObjects)) << "named in the run report";
    // The next frame finds every object and shows each clone.
    env.Frame();
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(emitter->Display.ModelNodes[slot]->IsTravelStop()) << slot;
        EXPECT_TRUE(emitter->Fluid->HasObject(slot));
    }
    RunOut(emitter);
    // Each of the three objects is removed once the emitter's effect has ended.
    EXPECT_EQ(port.removed, 3) << "the objects go with their emitter";
}

}  // namespace
