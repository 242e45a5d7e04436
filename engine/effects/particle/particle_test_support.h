#pragma once
// A running particle emitter for tests: an effect template holding one emitter template, which
// the test sets up before Play; the effect plays at a matrix through a server of its own, with
// every frame stepped (Normal), and the test steps the emitter by hand. Draws come from this
// thread's effect generator, seeded per test.

#include "engine/core/object/random.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/slow_particle.h"

#include <gtest/gtest.h>

#include <vector>

class ParticleTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        server.MarkMemberOwned();
        effectTemplate = MakeEffect(&base);
        EffectRandom().Seed(1234);
    }

    void TearDown() override
    {
        server.Clear();
        for (cEffectBase* made : m_effects) {
            made->Release();
        }
    }

    // A Normal effect template holding one new emitter template.
    cEffectBase* MakeEffect(cSlowParticleBase** emitter)
    {
        auto* made = static_cast<cEffectBase*>(cClassRecord::CreateInstance(cEffectBase::Class(), 0));
        made->AddRef();
        made->OptimizeType = kEffectNormal;
        *emitter = static_cast<cSlowParticleBase*>(cClassRecord::CreateInstance(cSlowParticleBase::Class(), 0));
        made->ItemsWrapper.Items.PushBack(*emitter);
        m_effects.push_back(made);
        return made;
    }

    // Plays the effect at the matrix and answers its emitter, visible unless told otherwise.
    cSlowParticle* Play(const mat4x3& at = kMat4x3Identity, bool visible = true)
    {
        effect = server.Play(effectTemplate, at, nullptr, cString());
        if (effect == nullptr || effect->Items().Count() != 1) {
            return nullptr;
        }
        effect->Visible = visible;
        return static_cast<cSlowParticle*>(effect->Items()[0]);
    }

    static int32_t Living(const cSlowParticle& emitter)
    {
        int32_t living = 0;
        for (const cParticleRecord& record : emitter.Particles) {
            living += record.LifeTime.Alive ? 1 : 0;
        }
        return living;
    }

    cEffectServer server;
    cEffectBase* effectTemplate = nullptr;
    cSlowParticleBase* base = nullptr;
    cEffect* effect = nullptr;

private:
    std::vector<cEffectBase*> m_effects;
};

inline mat4x3 Translation(float x, float y, float z)
{
    mat4x3 m = kMat4x3Identity;
    Mat4x3SetColumn(m, 3, float3{x, y, z});
    return m;
}
