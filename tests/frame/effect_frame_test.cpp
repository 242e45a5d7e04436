// A particle effect on the recording device, headless and single-threaded: the servers of a run
// with the effect server, the frame package's sprite material, and an effect of one sprite
// emitter (20 particles at start from a point, fading over 0.5 s, gravity 1) played in view of
// the game camera. Each frame runs the effect server's three passes, then the frame protocol
// around the main window's render; the test follows the emitter, the render queue's journal and
// the device's journal frame by frame until the effect is gone.

#include "tests/frame/effect_scene_frame.h"

#include "engine/effects/draw_journal_test_support.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"
#include "engine/effects/particle/particle_display.h"
#include "engine/effects/particle/particle_pos.h"
#include "engine/effects/particle/particle_record.h"
#include "engine/effects/particle/slow_particle.h"
#include "engine/effects/particle/slow_particle_base.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kParticles = 20;
constexpr uint32_t kIndexedData = 0x40000000;
constexpr uint32_t kInstanceData = 0x80000000;
constexpr float kStartHeight = 1.0f;
constexpr float kTick = 1.0f / 60.0f;

struct cInstance {
    float position[3];
    uint8_t colour[4];
    float shape[4];
    float uv[4];
};
static_assert(sizeof(cInstance) == kParticleInstanceBytes);

// What one frame showed.
struct cEffectFrame {
    bool running = false;           // the effect is still the server's
    int32_t living = 0;             // the emitter's live particles
    int32_t instances = 0;          // the display's InstanceCount
    std::vector<uint32_t> streamWords;   // stream-0 frequency words queued for the emitter's sub-mesh
    std::vector<cInstance> sent;    // the instances of the buffer's last update
    std::vector<d3d9_host::cDrawSnapshot> instancedDraws;
};

class EffectFrame : public EffectSceneFrame {
protected:
    void TearDown() override
    {
        if (effects != nullptr)
            effects->Clear();
        templates.Clear();
        EffectSceneFrame::TearDown();
    }

    // One sprite emitter: all its particles at start from a point, fading out over their 0.5 s,
    // falling with gravity 1, drawn from the template's shared instance buffer when contracted,
    // else from the emitter's own.
    cEffectBase* Sprites(bool contracted)
    {
        cSlowParticleBase* emitter = nullptr;
        cEffectBase* effect = templates.Make<cSlowParticleBase>(kEffectLazy, &emitter);
        effect->Radius = 1.0f;
        emitter->SetEmitShapeType(kEmitShapePoint);
        emitter->SetEmitTimerType(kEmitTimerAllAtStart);
        emitter->EmitTimer->ParticleCount = kParticles;
        emitter->SetParticleLifeTimeType(kParticleLifeFading);
        emitter->ParticleLifeTime->LifeTime = 0.5f;
        emitter->ParticleLifeTime->FadeIn = 0.0f;
        emitter->ParticleLifeTime->FadeOut = 0.5f;
        emitter->ParticlePos->GravitySensitivity = 1.0f;
        emitter->DisplayWrapper.SetColor(cColor{200, 100, 50, 255});
        emitter->ParticleDisplay->Contracted = contracted;
        effect->Init();
        return effect;
    }

    // The effect server's passes, then the frame protocol around the main window's render.
    cEffectFrame Frame(const cWPtr& effect)
    {
        cEffectFrame shown;
        queue->Journal().Start(true);
        d3d9_host::ClearJournal();
        EXPECT_TRUE(run->RunMainLoopPass());   // the effect server's Update among the servers'
        effects->UpdateVisible();
        effects->FinishFrame();
        RunFrame(*queue, *window, *static_cast<const c3DContext*>(window->Context()));
        queue->Journal().Stop();

        for (size_t draw = 0; draw < d3d9_host::DrawCount(); ++draw) {
            const d3d9_host::cDrawSnapshot snapshot = d3d9_host::DrawSnapshot(draw);
            if ((snapshot.streams[0].frequency & kIndexedData) != 0)
                shown.instancedDraws.push_back(snapshot);
        }
        auto* running = static_cast<cEffect*>(effect.Get());
        shown.running = running != nullptr;
        if (running == nullptr || running->Items().Count() == 0)
            return shown;
        const auto* emitter = static_cast<const cSlowParticle*>(running->Items()[0]);
        shown.living = emitter->LivingCount();
        const cParticleDisplay& part = *emitter->Template()->ParticleDisplay;
        shown.instances = emitter->Display.InstanceCount;
        const cParticleQuads& quads = part.Contracted ? part.SharedQuads : emitter->Display.Quads;
        if (quads.SubMesh() == nullptr)
            return shown;
        for (const cRIQueueJournal::Entry& entry : queue->Journal().Entries()) {
            const StreamRecord stream = entry.PayloadAs<StreamRecord>();
            if (entry.command == "cRC3DToRI::ExecSetStreamFrequency" && stream.cell == quads.SubMesh()->RenderCell() &&
                stream.stream == 0)
                shown.streamWords.push_back(stream.value);
        }
        if (quads.Instances() != nullptr) {
            const std::vector<float> floats = LastUpdate(queue->Journal(), *quads.Instances());
            shown.sent.resize(floats.size() * sizeof(float) / sizeof(cInstance));
            std::memcpy(shown.sent.data(), floats.data(), shown.sent.size() * sizeof(cInstance));
        }
        if (part.Contracted)
            shown.instances = int32_t(shown.sent.size());   // the shared buffer counts for all emitters
        return shown;
    }

    // Plays the sprite effect and follows it frame by frame until it is gone.
    void ExpectFallingSprites(bool contracted);

    cEffectTemplates templates;
};

// The heights of a particle born at rest at `start`, frame by frame from its first: it stays
// where it was born in its first frame, then moves by its velocity, which gravity grows by one
// step per tick.
std::vector<float> GravityTable(float start, int frames)
{
    std::vector<float> heights;
    float height = start;
    float velocity = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        heights.push_back(height);
        height += velocity * kTick;
        velocity += kParticleGravityStep.y;
    }
    return heights;
}

void EffectFrame::ExpectFallingSprites(bool contracted)
{
    mat4x3 at = kMat4x3Identity;
    Mat4x3SetColumn(at, 3, float3{0.0f, kStartHeight, kFrameMeshDistance});
    cWPtr effect(effects->Play(Sprites(contracted), at, nullptr, cString()));
    ASSERT_NE(effect.Get(), nullptr);

    std::vector<cEffectFrame> frames;
    while (frames.size() < 40) {
        frames.push_back(Frame(effect));
        if (!frames.back().running)
            break;
    }
    ASSERT_FALSE(frames.back().running) << "the effect is gone once its emitter has finished";

    const cEffectFrame& born = frames.front();
    EXPECT_EQ(born.living, kParticles) << "all born in frame 1";
    EXPECT_EQ(born.instances, kParticles);
    ASSERT_EQ(born.sent.size(), size_t(kParticles)) << "the living instances are sent";

    size_t drawn = 0;
    size_t lastDrawn = 0;
    const std::vector<float> heights = GravityTable(kStartHeight, int(frames.size()));
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        const cEffectFrame& shown = frames[frame];
        if (shown.instances == 0) {
            EXPECT_TRUE(shown.instancedDraws.empty()) << "nothing left to draw, no draw";
            continue;
        }
        ++drawn;
        lastDrawn = frame + 1;
        EXPECT_EQ(shown.living, kParticles) << "one life for all: they die together";
        EXPECT_EQ(shown.instances, kParticles);
        ASSERT_FALSE(shown.streamWords.empty()) << "the instance count is queued with the frame's update";
        EXPECT_EQ(shown.streamWords.back(), kIndexedData | uint32_t(kParticles));
        ASSERT_EQ(shown.instancedDraws.size(), 1u) << "one instanced draw of the sprites";
        const d3d9_host::cDrawSnapshot& draw = shown.instancedDraws[0];
        EXPECT_EQ(draw.call, "DrawIndexedPrimitive");
        EXPECT_EQ(draw.streams[0].frequency, kIndexedData | uint32_t(kParticles)) << "the quad, once per instance";
        EXPECT_EQ(draw.streams[1].frequency, kInstanceData | 1u) << "the instances, one record each";
        ASSERT_EQ(shown.sent.size(), size_t(kParticles));
        for (const cInstance& instance : shown.sent) {
            EXPECT_NEAR(instance.position[1], heights[frame], 1e-4f) << "the gravity table";
            EXPECT_EQ(instance.position[2], kFrameMeshDistance);
        }
    }
    EXPECT_GE(drawn, 25u) << "half a second of 60 Hz frames";
    EXPECT_LE(lastDrawn, 31u) << "the count reaches 0 by frame 31";
    EXPECT_LE(frames.size(), lastDrawn + 2) << "the finished item's effect goes at the next Update";
    EXPECT_EQ(d3d9_host::Errors(), std::vector<std::string>{}) << "strict mode";
}

TEST_F(EffectFrame, ASpriteEmittersParticlesFallFadeAndLeaveTheDeviceWithTheirEffect)
{
    ExpectFallingSprites(false);
}

TEST_F(EffectFrame, AContractedTemplatesSharedBufferDrawsTheSameSprites)
{
    ExpectFallingSprites(true);
}

TEST_F(EffectFrame, TwoEmittersOfAContractedTemplateDrawOnceWithTheSumOfTheirInstances)
{
    cEffectBase* sprites = Sprites(true);
    mat4x3 at = kMat4x3Identity;
    Mat4x3SetColumn(at, 3, float3{-1.0f, kStartHeight, kFrameMeshDistance});
    cWPtr left(effects->Play(sprites, at, nullptr, cString()));
    Mat4x3SetColumn(at, 3, float3{1.0f, kStartHeight, kFrameMeshDistance});
    cWPtr right(effects->Play(sprites, at, nullptr, cString()));
    ASSERT_NE(left.Get(), nullptr);
    ASSERT_NE(right.Get(), nullptr);

    const cEffectFrame shown = Frame(left);
    ASSERT_EQ(shown.instancedDraws.size(), 1u) << "one draw for both emitters";
    EXPECT_EQ(shown.instancedDraws[0].streams[0].frequency, kIndexedData | uint32_t(2 * kParticles));
    ASSERT_EQ(shown.sent.size(), size_t(2 * kParticles));
    const auto leftCount = std::count_if(shown.sent.begin(), shown.sent.end(),
                                         [](const cInstance& instance) { return instance.position[0] == -1.0f; });
    EXPECT_EQ(leftCount, kParticles) << "half the instances from each emitter";
    EXPECT_EQ(d3d9_host::Errors(), std::vector<std::string>{}) << "strict mode";
}

}  // namespace
