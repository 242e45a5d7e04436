// One physics step of a race-sized scene (eight cars on four wheels, 100 props, a track mesh)
// through the physics stand-in, against the same bodies in a bare Bullet world whose wheels
// are plain ray tests with a spring. The ratio is the stand-in's cost; the absolute time is
// shown against the 16.7 ms of a 60 Hz frame.

#include "host/physx/nx_physics.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Both scenes advance by exactly this one 60 Hz frame per step, and the percent counter in
// StepScene assumes that frame length.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kCars = 8;
constexpr int kProps = 100;
constexpr int kGrid = 64;   // quads per side of the track
// With 64 quads of 2 units, the track spans 128 units on x and z, from -64 to 64.
constexpr float kCell = 2.0f;
// The wheel radius plus travel (0.476) is the length of each Bullet suspension ray, and both
// scenes use the same spring and damper.
constexpr float kWheelRadius = 0.356f;
constexpr float kTravel = 0.12f;
constexpr float kSpring = 30000.0f;
constexpr float kDamper = 1200.0f;
const float kWheelCorners[4][2] = {{-0.8f, 1.4f}, {0.8f, 1.4f}, {-0.8f, -1.4f}, {0.8f, -1.4f}};

// The track is a gentle swell of at most 0.3 units; it is 0 along x = 0 and along z where the
// cosine is 0.
float TrackHeight(float x, float z)
{
    return 0.3f * std::sin(x * 0.05f) * std::cos(z * 0.05f);
}

// Appends (kGrid+1)^2 = 4225 vertices, row by row with j along z and i along x, and two triangles
// per quad, 64*64*2 = 8192 triangles or 24576 indices; callers pass empty vectors.
void TrackMesh(std::vector<NxVec3>& vertices, std::vector<uint32_t>& indices)
{
    const float origin = -0.5f * kGrid * kCell;
    for (int j = 0; j <= kGrid; ++j) {
        for (int i = 0; i <= kGrid; ++i) {
            const float x = origin + i * kCell;
            const float z = origin + j * kCell;
            vertices.push_back({x, TrackHeight(x, z), z});
        }
    }
    for (uint32_t j = 0; j < kGrid; ++j) {
        for (uint32_t i = 0; i < kGrid; ++i) {
            // The corners of quad (i, j): for j = 0, i = 0 they are a=0, b=1, c=65, d=66, and the
            // triangles (a,c,b) and (b,c,d) share the diagonal b-c.
            const uint32_t a = j * (kGrid + 1) + i;
            const uint32_t b = a + 1;
            const uint32_t c = a + kGrid + 1;
            const uint32_t d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
}

// The cars are 5 units apart on x, from -20 to 15, and start 1.2 above the track so they drop onto
// it.
NxVec3 CarStart(int car)
{
    return {-20.0f + 5.0f * float(car), 1.2f, -10.0f};
}

// The props form 20 columns by 5 rows at 2.5 spacing, and their heights are staggered by prop % 3;
// for prop 47 the start is (-7.5, 1.4, 10).
NxVec3 PropStart(int prop)
{
    return {-25.0f + 2.5f * float(prop % 20), 1.0f + 0.2f * float(prop % 3), 5.0f + 2.5f * float(prop / 20)};
}

struct StandInScene {
    StandInScene()
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -9.8f, 0.0f};
        scene = sdk->createScene(desc);
        std::vector<NxVec3> vertices;
        std::vector<uint32_t> indices;
        TrackMesh(vertices, indices);
        // The track is cooked to bytes and read back through a memory stream, because
        // createTriangleMesh takes a stream rather than raw arrays.
        const std::vector<uint8_t> cooked = CookTriangleMesh(vertices, indices);
        NxTriangleMeshShapeDesc track;
        track.meshData = sdk->createTriangleMesh(NxMemoryReadStream(cooked.data(), cooked.size()));
        NxActorDesc trackActor;
        trackActor.shapes.push_back(&track);
        // The track actor gets no body descriptor, unlike the cars and props.
        scene->createActor(trackActor);
        for (int car = 0; car < kCars; ++car) {
            addCar(CarStart(car));
        }
        for (int prop = 0; prop < kProps; ++prop) {
            addProp(prop);
        }
    }
    // Only the SDK is released here; the scene and actors are not released one by one.
    ~StandInScene() { sdk->release(); }

    // The shape, body and actor descriptors are locals and are held by pointer, so createActor has
    // to run before they go out of scope.
    void addCar(const NxVec3& at)
    {
        NxBoxShapeDesc chassis;
        chassis.dimensions = {0.9f, 0.3f, 2.0f};
        NxWheelShapeDesc wheels[4];
        NxActorDesc desc;
        desc.shapes.push_back(&chassis);
        for (int i = 0; i < 4; ++i) {
            wheels[i].radius = kWheelRadius;
            wheels[i].suspensionTravel = kTravel;
            wheels[i].suspension = {kSpring, kDamper, 0.0f};
            wheels[i].lateralTireForceFunction = {0.1f, 0.02f, 0.2f, 0.01f, 11000.0f};
            wheels[i].longitudinalTireForceFunction = {1.0f, 0.02f, 2.0f, 0.01f, 11000.0f};
            wheels[i].density = 1e-5f;
            // Only the rear wheels (2 and 3) get motor torque, so the cars drive into the props
            // during the episode.
            wheels[i].motorTorque = i >= 2 ? 150.0f : 0.0f;
            // The wheels are mounted 0.3 below the chassis centre, the same point the Bullet scene
            // casts its rays from.
            wheels[i].localPose.t = {kWheelCorners[i][0], -0.3f, kWheelCorners[i][1]};
            desc.shapes.push_back(&wheels[i]);
        }
        NxBodyDesc body;
        desc.body = &body;
        desc.density = 80.0f;
        desc.globalPose.t = at;
        scene->createActor(desc);
    }

    // prop % 3 picks sphere, capsule or box, the same rotation BareBulletScene uses; all three
    // descriptors are built, but only one is attached.
    void addProp(int prop)
    {
        NxSphereShapeDesc sphere;
        sphere.radius = 0.3f;
        NxCapsuleShapeDesc capsule;
        capsule.radius = 0.2f;
        capsule.height = 0.5f;
        NxBoxShapeDesc box;
        box.dimensions = {0.3f, 0.3f, 0.3f};
        NxShapeDesc* shapes[3] = {&sphere, &capsule, &box};
        NxBodyDesc body;
        NxActorDesc desc;
        desc.shapes.push_back(shapes[prop % 3]);
        desc.body = &body;
        desc.density = 10.0f;
        desc.globalPose.t = PropStart(prop);
        scene->createActor(desc);
    }

    void step()
    {
        scene->simulate(kStep);
        // The true argument makes the fetch block, so a timed step covers the whole simulation
        // rather than just its launch.
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }

    NxPhysicsSDK* sdk;
    NxScene* scene;
};

struct BareBulletScene {
    // The members are built in declaration order, so configuration, dispatcher, broadphase and
    // solver already exist when the world's constructor receives them.
    BareBulletScene() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity({0.0f, -9.8f, 0.0f});
        std::vector<NxVec3> vertices;
        std::vector<uint32_t> indices;
        TrackMesh(vertices, indices);
        // Bullet's btTriangleIndexVertexArray references rather than copies its arrays, so the
        // flat float and int data live in members that outlive trackArrays and the mesh shape.
        for (const NxVec3& v : vertices) {
            trackVertices.insert(trackVertices.end(), {v.x, v.y, v.z});
        }
        trackIndices.assign(indices.begin(), indices.end());
        // 24576 indices / 3 give 8192 triangles, and both strides are 12 bytes: three floats per
        // vertex and three ints per triangle.
        trackArrays = std::make_unique<btTriangleIndexVertexArray>(int(trackIndices.size() / 3), trackIndices.data(), 12,
                                                                   int(vertices.size()), trackVertices.data(), 12);
        // The true argument turns on Bullet's quantized AABB compression for the mesh BVH.
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(trackArrays.get(), true));
        // A mass of 0 makes the track a static Bullet body.
        addBody(shapes.back().get(), 0.0f, {0, 0, 0});
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.0f)));
        btCollisionShape* chassis = shapes.back().get();
        for (int car = 0; car < kCars; ++car) {
            const NxVec3 at = CarStart(car);
            cars.push_back(addBody(chassis, 80.0f * 8 * 0.9f * 0.3f * 2.0f, {at.x, at.y, at.z}));
        }
        shapes.push_back(std::make_unique<btSphereShape>(0.3f));
        shapes.push_back(std::make_unique<btCapsuleShape>(0.2f, 0.5f));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.3f, 0.3f, 0.3f)));
        for (int prop = 0; prop < kProps; ++prop) {
            const NxVec3 at = PropStart(prop);
            addBody(shapes[shapes.size() - 3 + prop % 3].get(), 2.0f, {at.x, at.y, at.z});
        }
    }
    // The bodies are destroyed before the world (reverse declaration order), so they are removed
    // first; walking backwards keeps the indices valid as the array shrinks.
    ~BareBulletScene()
    {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
        }
    }

    btRigidBody* addBody(btCollisionShape* shape, float mass, const btVector3& at)
    {
        // Zero inertia is kept for static bodies; only a positive mass gets inertia from the
        // shape.
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        // With no motion state, the body takes its pose from m_startWorldTransform.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    void step()
    {
        for (btRigidBody* car : cars) {
            for (const auto& corner : kWheelCorners) {
                // Each wheel is a ray from its mount point down the chassis's own -Y axis, radius
                // plus travel long.
                const btVector3 top = car->getWorldTransform() * btVector3(corner[0], -0.3f, corner[1]);
                const btVector3 down = car->getWorldTransform().getBasis() * btVector3(0, -1, 0);
                const btVector3 bottom = top + down * (kWheelRadius + kTravel);
                btCollisionWorld::ClosestRayResultCallback hit(top, bottom);
                world.rayTest(top, bottom, hit);
                // The ray starts on the chassis's bottom face (half height 0.3), so hits on the
                // car itself are ignored.
                if (hit.hasHit() && hit.m_collisionObject != car) {
                    // At hit fraction 0.5 the compression is 0.5 * 0.476 = 0.238, and the spring
                    // part of the load is 30000 * 0.238 = 7140.
                    const float compression = (1.0f - hit.m_closestHitFraction) * (kWheelRadius + kTravel);
                    const btVector3 arm = hit.m_hitPointWorld - car->getCenterOfMassPosition();
                    // Closing speed is positive when the contact point moves into the surface, so
                    // the damper resists approach.
                    const float closing = -car->getVelocityInLocalPoint(arm).dot(hit.m_hitNormalWorld);
                    // The load is clamped so the suspension can push the car away but never pull
                    // it toward the track.
                    const float load = std::max(0.0f, kSpring * compression + kDamper * closing);
                    car->applyForce(hit.m_hitNormalWorld * load, arm);
                    // The body is woken so the applied force acts even if Bullet had deactivated
                    // it.
                    car->activate(true);
                }
            }
        }
        // With maxSubSteps 0, Bullet takes one step of exactly kStep instead of interpolating
        // fixed substeps.
        world.stepSimulation(kStep, 0, kStep);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<float> trackVertices;
    std::vector<int> trackIndices;
    std::unique_ptr<btTriangleIndexVertexArray> trackArrays;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> cars;
};

// Steps race episodes of five seconds: the props land and the cars drive into them; the
// building of each episode and its first half second are not timed.
template <class Scene>
void StepScene(benchmark::State& state)
{
    constexpr int kEpisodeSteps = 300;
    constexpr int kSettleSteps = 30;
    std::unique_ptr<Scene> scene;
    // Starting at kEpisodeSteps makes the first iteration build a scene.
    int step = kEpisodeSteps;
    double seconds = 0.0;
    for (auto _ : state) {
        if (step == kEpisodeSteps) {
            state.PauseTiming();
            // The old scene is destroyed before the new one is built, so two scenes never exist at
            // once.
            scene.reset();
            scene = std::make_unique<Scene>();
            // The settle loop leaves step at 30, so each 300-step episode times its last 270
            // steps.
            for (step = 0; step < kSettleSteps; ++step) {
                scene->step();
            }
            state.ResumeTiming();
        }
        // The step is also timed by its own clock, so the counter below reflects only
        // scene->step().
        const auto start = std::chrono::steady_clock::now();
        scene->step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++step;
    }
    // The mean step time times 60, as a percentage, is the share of a 1/60 s frame; a 4 ms step
    // gives 100 * 0.004 * 60 = 24.
    state.counters["percent_of_16.7ms"] = 100.0 * seconds / double(state.iterations()) * 60.0;
}

void BM_PhysicsStandInStep(benchmark::State& state)
{
    StepScene<StandInScene>(state);
}
BENCHMARK(BM_PhysicsStandInStep)->Unit(benchmark::kMillisecond);

void BM_BareBulletStep(benchmark::State& state)
{
    StepScene<BareBulletScene>(state);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMillisecond);

}  // namespace
