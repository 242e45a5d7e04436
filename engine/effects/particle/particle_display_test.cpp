// The particle display on a 3D engine with a recording render queue: sprites reach an instance
// buffer of their emitter, or one shared buffer for every emitter of a contracted template, as
// premultiplied 48-byte instances drawn as instances of the server's quad; the shared buffer
// takes no more than its capacity; emitters end when nothing is left to draw.

#include "engine/effects/particle/slow_particle.h"

#include "engine/effects/draw_journal_test_support.h"
#include "engine/effects/effect_draw_env_test_support.h"
#include "engine/effects/effect_test_support.h"
#include "engine/effects/particle/particle_record.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Tests drive cSlowParticle emitters through a fixture that builds lazy sprite templates, plays
// them with a translation of 0.5 along z, and advances frames of a draw environment whose render
// queue keeps a journal. What the display sent is read back by reinterpreting the last update of
// an instance buffer as Instance records. The drawn count is read from the low bits of the
// sub-mesh's first frequency, which kCountBits masks. Contracted templates are checked through
// their shared node and shared quads. The rule for which templates stay contracted, and the
// instance writer itself, are tested without any frames.
constexpr uint32_t kCountBits = 0x3FFFFFFF;

// Mirrors the instance layout byte for byte: 12 bytes of position, 4 colour bytes, then two
// four-float vectors, 12 + 4 + 16 + 16 = 48 bytes; the static_assert keeps it in step with
// kParticleInstanceBytes.
struct Instance {
    float position[3];
    uint8_t colour[4];
    float shape[4];
    float uv[4];
};
static_assert(sizeof(Instance) == kParticleInstanceBytes);

// The instances of the buffer's last update that the journal shows.
std::vector<Instance> Instances(const cRIQueueJournal& journal, const c3DVertexBuffer* buffer)
{
    // A missing buffer reads as no instances rather than failing the lookup.
    if (buffer == nullptr) {
        return {};
    }
    const std::vector<float> floats = LastUpdate(journal, *buffer);
    // The journal holds floats, so the record count is the byte size over the record size: 240
    // floats are 960 bytes, which is 20 records. Bytes of a trailing partial record are not
    // copied.
    std::vector<Instance> instances(floats.size() * sizeof(float) / sizeof(Instance));
    std::memcpy(instances.data(), floats.data(), instances.size() * sizeof(Instance));
    return instances;
}

uint32_t DrawnCount(const c3DSubMesh* subMesh)
{
    // The high two bits of the frequency word are masked off to leave the count. A missing
    // sub-mesh yields 0xFFFFFFFF, which cannot equal any count these tests expect.
    return subMesh != nullptr ? subMesh->Frequencies()[0] & kCountBits : 0xFFFFFFFF;
}

class ParticleDisplay : public testing::Test {
protected:
    // Finalised once for the whole suite, ahead of every test's templates.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void TearDown() override
    {
        // Running effects go first, then the templates they were played from.
        server.Clear();
        templates.Clear();
    }

    // A sprite emitter: `count` particles at start from a point, fading out over their 0.5 s,
    // falling with gravity 1; initialised (the contracted rule applied).
    cEffectBase* Sprites(int32_t count, bool contracted, cSlowParticleBase** emitter = nullptr)
    {
        cSlowParticleBase* base = nullptr;
        cEffectBase* effect = templates.Make<cSlowParticleBase>(kEffectLazy, &base);
        effect->Radius = 1.0f;
        base->SetEmitShapeType(kEmitShapePoint);
        base->EmitTimer->ParticleCount = count;
        base->SetParticleLifeTimeType(kParticleLifeFading);
        base->ParticleLifeTime->LifeTime = 0.5f;
        base->ParticleLifeTime->FadeIn = 0.0f;
        base->ParticleLifeTime->FadeOut = 0.5f;
        base->ParticlePos->GravitySensitivity = 1.0f;
        base->DisplayWrapper.SetColor(cColor{200, 100, 50, 255});
        base->ParticleDisplay->Contracted = contracted;
        // Init is where the contracted rule is applied, so Contracted can differ afterwards from
        // what was set here.
        effect->Init();
        if (emitter != nullptr) {
            *emitter = base;
        }
        return effect;
    }
    cEffect* Play(cEffectBase* effect)
    {
        mat4x3 m = kMat4x3Identity;
        // Identity rotation with the translation column set to z 0.5; that is why a newborn from
        // the point emitter has position[2] of 0.5.
        Mat4x3SetColumn(m, 3, float3{0.0f, 0.0f, 0.5f});
        return server.Play(effect, m, nullptr, cString());
    }
    void Frame() { env.Frame(); }
    // Takes the played effect's first item as the slow-particle emitter; the static_cast is
    // unchecked.
    static cSlowParticle* Emitter(cEffect* effect) { return static_cast<cSlowParticle*>(effect->Items()[0]); }

    cEffectDrawEnv env{"common/render/materials/effect/fx_sprite.mat"};
    cEffectServer& server = env.server;
    cRC3DToRI*& queue = env.queue;
    cEffectTemplates templates;
};

TEST_F(ParticleDisplay, AnEmittersSpritesAreDrawnFromItsOwnBufferUntilTheyDie)
{
    // The held pointer reads null once the server drops the finished effect, which is what the end
    // of this test waits for.
    cWPtr effect(Play(Sprites(20, false)));
    ASSERT_NE(effect.Get(), nullptr);
    Frame();
    cSlowParticle* emitter = Emitter(static_cast<cEffect*>(effect.Get()));
    const cParticleQuads& quads = emitter->Display.Quads;
    ASSERT_NE(quads.SubMesh(), nullptr) << "made on the effect's model";
    EXPECT_EQ(quads.SubMesh()->Frequencies()[1], 0x80000001u);
    EXPECT_EQ(quads.SubMesh()->Frequencies()[0] & ~kCountBits, 0x40000000u);
    EXPECT_EQ(emitter->Display.InstanceCount, 20);
    EXPECT_EQ(DrawnCount(quads.SubMesh()), 20u);
    std::vector<Instance> born = Instances(queue->Journal(), quads.Instances());
    ASSERT_EQ(born.size(), 20u) << "the living instances are sent";
    EXPECT_EQ(born[0].position[2], 0.5f);
    EXPECT_GT(born[0].colour[3], 240) << "fading out from the first tick";
    // Byte 0 is the template's red of 200 scaled by alpha: at alpha 250, that is 200 × 250 / 255 ≈
    // 196.
    EXPECT_NEAR(born[0].colour[0], 200.0 * born[0].colour[3] / 255.0, 1.0) << "premultiplied by the alpha";

    // frames counts the first Frame too. The loop runs at most 60 frames and stops as soon as the
    // effect or its items are gone.
    int32_t frames = 1;
    float lastHeight = born[0].position[1];
    bool fell = false;
    while (effect.Get() != nullptr && frames < 60) {
        Frame();
        ++frames;
        cEffect* running = static_cast<cEffect*>(effect.Get());
        if (running == nullptr || running->Items().Count() == 0) {
            break;
        }
        const int32_t count = Emitter(running)->Display.InstanceCount;
        // On each frame with living sprites, the first instance must not rise, and at least one
        // frame must show it lower.
        if (count > 0) {
            const Instance first = Instances(queue->Journal(), Emitter(running)->Display.Quads.Instances())[0];
            fell = fell || first.position[1] < lastHeight;
            EXPECT_LE(first.position[1], lastHeight) << frames;
            EXPECT_LE(first.colour[3], 255);
            lastHeight = first.position[1];
        }
    }
    EXPECT_TRUE(fell) << "gravity pulls them down";
    EXPECT_LE(frames, 33) << "half a second of life, then the effect goes";
    // One more frame lets the server drop the ended effect, which clears the held pointer.
    Frame();
    EXPECT_EQ(effect.Get(), nullptr);
}

TEST_F(ParticleDisplay, EmittersOfAContractedTemplateShareOneDraw)
{
    cSlowParticleBase* base = nullptr;
    cEffectBase* effect = Sprites(20, true, &base);
    ASSERT_TRUE(base->ParticleDisplay->Contracted);
    ASSERT_NE(Play(effect), nullptr);
    ASSERT_NE(Play(effect), nullptr);
    Frame();
    const cParticleDisplay& part = *base->ParticleDisplay;
    ASSERT_TRUE(part.SharedBuilt);
    // The shared capacity is 64 times the template's particle count: 64 × 20 = 1280.
    EXPECT_EQ(part.SharedCapacity, 64 * 20);
    ASSERT_NE(part.SharedNode, nullptr);
    EXPECT_EQ(part.SharedNode->SubMeshCount(), 1);
    EXPECT_FALSE(part.SharedNode->IsTravelStop());
    // Both effects' 20 sprites land in the one shared sub-mesh, 40 in all, and the server keeps a
    // single display batch for the template.
    EXPECT_EQ(DrawnCount(part.SharedQuads.SubMesh()), 40u) << "one draw for both";
    EXPECT_EQ(cEffectServer::DisplayBatches().Count(), 1);
    for (cEffect* running : {server.Running()[0], server.Running()[1]}) {
        // Emitters of a contracted template write only into the shared buffer.
        EXPECT_EQ(Emitter(running)->Display.Quads.SubMesh(), nullptr) << "no sub-mesh of their own";
    }

    // A capacity of 25, below the 40 living sprites, shows the cap: the draw count stops at 25.
    base->ParticleDisplay->SharedCapacity = 25;
    Frame();
    EXPECT_EQ(DrawnCount(part.SharedQuads.SubMesh()), 25u) << "a full buffer takes no more";

    server.Clear();
    EXPECT_FALSE(part.SharedBuilt) << "released with the display-batch list";
}

TEST_F(ParticleDisplay, OnlySpritesAndSpansOfFullRateEffectsStayContracted)
{
    // Sprite and both span kinds stay contracted at full rate. Ortho and model kinds do not, and
    // half rate turns even a sprite off.
    struct Case {
        int32_t kind;
        bool halfRate;
        bool contracted;
    } cases[] = {
        {kParticleDisplaySprite, false, true},  {kParticleDisplaySpan, false, true},
        {kParticleDisplaySpanCentred, false, true}, {kParticleDisplayOrtho, false, false},
        {kParticleDisplayModel, false, false},  {kParticleDisplaySprite, true, false},
    };
    for (const Case& c : cases) {
        cSlowParticleBase* base = nullptr;
        // Each case builds a fresh template; only the display kind and HalfFPS vary before Init
        // decides Contracted.
        cEffectBase* effect = templates.Make<cSlowParticleBase>(kEffectLazy, &base);
        effect->HalfFPS = c.halfRate;
        base->SetParticleDisplayType(c.kind);
        effect->Init();
        EXPECT_EQ(base->ParticleDisplay->Contracted, c.contracted) << c.kind << " " << c.halfRate;
    }
}

TEST_F(ParticleDisplay, InstancesArePremultipliedClampedAndAdditiveHasNoAlpha)
{
    cParticleRecord record;
    record.Pos.Position = {1.0f, 2.0f, 3.0f};
    record.Color.Color = cColor{200, 100, 50, 128};
    record.Size.Width = 4.0f;
    record.Size.Height = 5.0f;
    record.Roll.Angle = 0.25f;
    record.Axis.Axis = {0.0f, 1.0f, 0.0f};
    // Each channel is multiplied by alpha × visibility / 255, truncated and clamped to 255. For
    // example, 200 × 128 / 255 ≈ 100.4 gives 100. At visibility 0.5 alpha is 64, giving 50, 25,
    // 12. At visibility 4 alpha is 512, so red reaches 401 and clamps to 255, while green and blue
    // give 200 and 100. Additive keeps the colour but writes alpha 0. Sprites put roll, width,
    // height, 0 into shape; spans put 0, height, 0, width.
    struct Case {
        bool span;
        float visibility;
        bool additive;
        uint8_t colour[4];
        float shape[4];
    } cases[] = {
        {false, 1.0f, false, {100, 50, 25, 128}, {0.25f, 4.0f, 5.0f, 0.0f}},
        {false, 1.0f, true, {100, 50, 25, 0}, {0.25f, 4.0f, 5.0f, 0.0f}},
        {true, 0.5f, false, {50, 25, 12, 64}, {0.0f, 5.0f, 0.0f, 4.0f}},
        {false, 4.0f, false, {255, 200, 100, 255}, {0.25f, 4.0f, 5.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Instance instance{};
        // The writer fills raw bytes, so the Instance layout must match it exactly.
        WriteParticleInstance(reinterpret_cast<uint8_t*>(&instance), record, c.span, c.visibility, c.additive);
        EXPECT_EQ(instance.position[1], 2.0f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(instance.colour[i], c.colour[i]) << c.visibility << " byte " << i;
            EXPECT_EQ(instance.shape[i], c.shape[i]) << c.span << " float " << i;
        }
    }
}

}  // namespace
