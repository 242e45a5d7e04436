// Steps of the physics stand-in alone with a field of 300 traffic-cone bodies (four leaning
// capsules and a sphere, as the game builds them, 1.5 m apart) on a flat two-triangle ground of
// half size 100 m, while a car-sized body drives through the field and back. Without the game
// around the physics, two builds' times compare directly, and the label (a hash of every body's
// pose after each step) tells whether they also move the bodies alike. "ms_per_step" over 1,200
// steps of 1/60 s after 2 s of settling; "awake" the cones awake at the end.

#include "host/physx/nx_test_world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kCones = 300;
constexpr int kRowLength = 20;
constexpr float kSpacing = 1.5f;
constexpr int kSettleSteps = 120;
constexpr int kSteps = 1200;
constexpr int kLegSteps = 600;   // one way through the field, then a stop
constexpr float kSpeed = 15.0f;

class ConeField {
public:
    ConeField() : m_world({0.0f, -9.81f, 0.0f})
    {
        const std::vector<uint8_t> cooked = CookFlatSquare(100.0f);
        NxTriangleMeshShapeDesc ground;
        ground.meshData = m_world.sdk->createTriangleMesh(NxMemoryReadStream(cooked.data(), cooked.size()));
        NxActorDesc groundActor;
        groundActor.shapes.push_back(&ground);
        m_world.scene->createActor(groundActor);
        for (int i = 0; i < kCones; ++i) {
            m_cones.push_back(addCone({-15.0f + kSpacing * float(i % kRowLength), 0.05f, 5.0f + kSpacing * float(i / kRowLength)}));
        }
        m_car = addCar({-3.0f, 1.0f, -20.0f});
        m_world.step(kSettleSteps);
    }

    // Drives the car along the field's column at x = -3 and back beside it at x = 3.
    void step(int step)
    {
        const bool out = step / kLegSteps % 2 == 0;
        const NxVec3 at = m_car->getGlobalPosition();
        m_car->wakeUp();
        m_car->setLinearVelocity({((out ? -3.0f : 3.0f) - at.x) * 2.0f, m_car->getLinearVelocity().y,
                                  step % kLegSteps < 400 ? (out ? kSpeed : -kSpeed) : 0.0f});
        m_world.step();
        for (NxActor* cone : m_cones) {
            hash(cone->getGlobalPose());
        }
        hash(m_car->getGlobalPose());
    }
    int awake() const
    {
        int awake = 0;
        for (const NxActor* cone : m_cones) {
            awake += cone->isSleeping() ? 0 : 1;
        }
        return awake;
    }
    unsigned long long poseHash() const { return m_hash; }

private:
    NxActor* addCone(const NxVec3& at)
    {
        const float lean = std::atan(0.225f / 0.475f);
        NxCapsuleShapeDesc capsules[4];
        NxActorDesc desc;
        for (int c = 0; c < 4; ++c) {
            const float around = float(c) * std::numbers::pi_v<float> / 2.0f + std::numbers::pi_v<float> / 4.0f;
            NxMat33 turn;
            NxMat33 tilt;
            turn.rotY(-around);
            tilt.rotZ(lean);
            capsules[c].radius = 0.15f;
            capsules[c].height = 0.95f;
            capsules[c].localPose.M = turn * tilt;
            capsules[c].localPose.t = {0.225f * std::cos(around), 0.475f, 0.225f * std::sin(around)};
            desc.shapes.push_back(&capsules[c]);
        }
        NxSphereShapeDesc sphere;
        sphere.radius = 0.225f;
        sphere.localPose.t = {0.0f, 0.3135f, 0.0f};
        desc.shapes.push_back(&sphere);
        NxBodyDesc body;
        body.mass = 10.0f;
        body.massLocalPose.t = {0.0f, 0.25f, 0.0f};
        desc.body = &body;
        desc.globalPose.t = at;
        return m_world.scene->createActor(desc);
    }
    NxActor* addCar(const NxVec3& at)
    {
        NxSphereShapeDesc body;
        body.radius = 0.8f;
        body.localPose.t = {0.0f, 0.8f, -1.0f};
        NxCapsuleShapeDesc nose;
        nose.radius = 0.3f;
        nose.height = 1.2f;
        nose.localPose.M.rotZ(std::numbers::pi_v<float> / 2.0f);
        nose.localPose.t = {0.0f, 0.5f, 2.0f};
        NxBodyDesc dynamics;
        NxActorDesc desc;
        desc.shapes = {&body, &nose};
        desc.body = &dynamics;
        desc.density = 300.0f;
        desc.globalPose.t = at;
        return m_world.scene->createActor(desc);
    }
    void hash(const NxMat34& pose)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&pose);
        for (size_t i = 0; i < sizeof(pose); ++i) {
            m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
        }
    }

    NxTestWorld m_world;
    std::vector<NxActor*> m_cones;
    NxActor* m_car;
    unsigned long long m_hash = 1469598103934665603ull;
};

void BM_ConeFieldSteps(benchmark::State& state)
{
    double seconds = 0.0;
    int awake = 0;
    unsigned long long poses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<ConeField>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step) {
            field->step(step);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        awake = field->awake();
        poses = field->poseHash();
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_step"] = 1000.0 * seconds / double(state.iterations()) / kSteps;
    state.counters["awake"] = awake;
    char label[32];
    std::snprintf(label, sizeof(label), "poses %016llx", poses);
    state.SetLabel(label);
}
BENCHMARK(BM_ConeFieldSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
