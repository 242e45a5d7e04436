#pragma once
// Physics platform stand-in: fluids. A fluid keeps its particles (position, velocity, remaining
// life, id) and moves each on its own: every step it falls by the scene's gravity (unless the
// fluid disables gravity) along the exact path p + v t + g t^2 / 2, and dies when its life runs
// out (a life of 0 never ends). Particles neither push each other nor collide with shapes: the
// simulation method and the SPH and contact values are kept as described, not simulated.
// Ids are unique among the living particles; the lowest free one is given first. The
// particles-write data receives the living particles at every fetchResults; the creation-id data
// receives the ids of each addParticles call at once.

#include "host/physx/nx_foundation.h"

#include <vector>

class NxScene;

enum NxFluidSimulationMethod : NxU32 {
    NX_F_SPH = 1u << 0,
    NX_F_NO_PARTICLE_INTERACTION = 1u << 1,
    NX_F_MIXED_MODE = 1u << 2,
};

enum NxFluidFlag : NxU32 {
    NX_FF_VISUALIZATION = 1u << 0,
    NX_FF_DISABLE_GRAVITY = 1u << 1,
    NX_FF_COLLISION_TWOWAY = 1u << 2,
    NX_FF_ENABLED = 1u << 3,
    NX_FF_HARDWARE = 1u << 4,
    NX_FF_PRIORITY_MODE = 1u << 5,
    NX_FF_PROJECT_TO_PLANE = 1u << 6,
};

// Where particles are read from (addParticles) or written to (the particles-write data). A null
// buffer is skipped; strides are in bytes.
struct NxParticleData {
    NxU32* numParticlesPtr = nullptr;
    float* bufferPos = nullptr;
    NxU32 bufferPosByteStride = 0;
    float* bufferVel = nullptr;
    NxU32 bufferVelByteStride = 0;
    float* bufferLife = nullptr;
    NxU32 bufferLifeByteStride = 0;
    NxU32* bufferId = nullptr;
    NxU32 bufferIdByteStride = 0;
    NxU32 maxParticles = 0;   // room in the buffers when written; 0 reads *numParticlesPtr
};

// Where the ids of created particles are written.
struct NxParticleIdData {
    NxU32* numIdsPtr = nullptr;
    NxU32* bufferId = nullptr;
    NxU32 bufferIdByteStride = 0;
    NxU32 maxIds = 0;         // 0: no limit besides the fluid's own
};

struct NxFluidDesc {
    NxU32 maxParticles = 32767;
    NxU32 numReserveParticles = 0;
    float restParticlesPerMeter = 50.0f;
    float restDensity = 1000.0f;
    float kernelRadiusMultiplier = 1.2f;
    float motionLimitMultiplier = 3.6f;
    float collisionDistanceMultiplier = 0.12f;
    NxU32 packetSizeMultiplier = 16;
    float stiffness = 20.0f;
    float viscosity = 6.0f;
    float surfaceTension = 0.0f;
    float damping = 0.0f;
    float fadeInTime = 0.0f;
    NxVec3 externalAcceleration;
    float restitutionForStaticShapes = 0.5f;
    float dynamicFrictionForStaticShapes = 0.05f;
    float staticFrictionForStaticShapes = 0.05f;
    float attractionForStaticShapes = 0.0f;
    float restitutionForDynamicShapes = 0.5f;
    float dynamicFrictionForDynamicShapes = 0.5f;
    float staticFrictionForDynamicShapes = 0.5f;
    float attractionForDynamicShapes = 0.0f;
    float collisionResponseCoefficient = 0.2f;
    NxU32 simulationMethod = NX_F_SPH;
    NxCollisionGroup collisionGroup = 0;
    NxParticleData initialParticleData;
    NxParticleData particlesWriteData;
    NxParticleIdData particleDeletionIdWriteData;
    NxParticleIdData particleCreationIdWriteData;
    NxU32 flags = NX_FF_VISUALIZATION | NX_FF_ENABLED | NX_FF_HARDWARE;
    void* userData = nullptr;
    const char* name = nullptr;

    // Room for at least one particle, finite positive SPH values, one simulation method.
    bool isValid() const;
};

class NxFluid {
public:
    // Use NxScene::createFluid; the initial particles are added at once.
    NxFluid(NxScene& scene, const NxFluidDesc& desc);
    NxFluid(const NxFluid&) = delete;
    NxFluid& operator=(const NxFluid&) = delete;

    NxScene& getScene() const { return m_scene; }
    // Adds the particles of the data (positions required; velocities and lives where given) up to
    // maxParticles, writes their ids to the creation-id data and returns how many were added.
    NxU32 addParticles(const NxParticleData& data, bool appendIds = false);
    void removeAllParticles();
    NxU32 getNumParticles() const { return NxU32(m_particles.size()); }
    NxU32 getMaxParticles() const { return m_desc.maxParticles; }
    NxU32 getFlags() const { return m_desc.flags; }
    NxU32 getSimulationMethod() const { return m_desc.simulationMethod; }
    void saveToDesc(NxFluidDesc& desc) const { desc = m_desc; }
    void setParticlesWriteData(const NxParticleData& data) { m_desc.particlesWriteData = data; }
    void setParticleCreationIdWriteData(const NxParticleIdData& data) { m_desc.particleCreationIdWriteData = data; }

    void* userData;

    // Used by the scene: one step of `dt` seconds under `gravity`, then the write-out.
    void step(float dt, const NxVec3& gravity);
    void writeParticles() const;

private:
    struct Particle {
        NxVec3 position;
        NxVec3 velocity;
        float life;      // seconds left; 0 for ever
        NxU32 id;
    };

    NxU32 takeId();

    NxScene& m_scene;
    NxFluidDesc m_desc;
    std::vector<Particle> m_particles;
    std::vector<bool> m_idTaken;
};
