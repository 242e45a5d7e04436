/*
 * Particles are read from caller buffers by addParticles, moved and aged by step, and copied to
 * the particles-write buffers by writeParticles, all through byte-strided access. Each particle
 * takes the lowest free slot in m_idTaken. The number of taken slots matches the particle count,
 * because step frees the id of each particle that dies and removeAllParticles clears both.
 */
#include "host/physx/nx_fluid.h"

#include "host/physx/nx_scene.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

template <class T>
T* At(T* buffer, NxU32 stride, NxU32 index)
{
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    // The stride is in bytes, so the offset is computed on a byte pointer of matching constness,
    // widened to size_t before multiplying.
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(buffer) + std::size_t(stride) * index);
}

bool PositiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

NxVec3 ReadVec(const float* buffer, NxU32 stride, NxU32 index)
{
    const float* v = At(buffer, stride, index);
    return {v[0], v[1], v[2]};
}

void WriteVec(float* buffer, NxU32 stride, NxU32 index, const NxVec3& value)
{
    float* v = At(buffer, stride, index);
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
}

}  // namespace

bool NxFluidDesc::isValid() const
{
    // Only the three method bits count; x & (x - 1) is zero only when a single bit is set, so SPH
    // | NO_PARTICLE_INTERACTION (3 & 2 = 2) is refused, as is 0.
    const NxU32 methods = simulationMethod & (NX_F_SPH | NX_F_NO_PARTICLE_INTERACTION | NX_F_MIXED_MODE);
    return maxParticles > 0 && methods != 0 && (methods & (methods - 1)) == 0 && PositiveFinite(restParticlesPerMeter) &&
           PositiveFinite(restDensity) && PositiveFinite(kernelRadiusMultiplier) && PositiveFinite(motionLimitMultiplier) &&
           packetSizeMultiplier > 0 && std::isfinite(stiffness) && std::isfinite(viscosity) && std::isfinite(damping);
}

NxFluid::NxFluid(NxScene& scene, const NxFluidDesc& desc)
    : userData(desc.userData), m_scene(scene), m_desc(desc), m_idTaken(desc.maxParticles, false)
{
    // The stored descriptor keeps no name pointer, so saveToDesc hands back a null name.
    m_desc.name = nullptr;
    const NxParticleData& initial = desc.initialParticleData;
    // A count of zero, or a missing position buffer or count pointer, creates no particles.
    if (initial.bufferPos != nullptr && initial.numParticlesPtr != nullptr && *initial.numParticlesPtr > 0) {
        addParticles(initial);
    }
}

NxU32 NxFluid::takeId()
{
    // The lowest free id is found first. addParticles never asks for more ids than maxParticles
    // minus the living count, so a free slot exists.
    const auto free = std::find(m_idTaken.begin(), m_idTaken.end(), false);
    *free = true;
    return NxU32(free - m_idTaken.begin());
}

NxU32 NxFluid::addParticles(const NxParticleData& data, bool appendIds)
{
    const NxU32 offered = data.numParticlesPtr != nullptr ? *data.numParticlesPtr : 0;
    // The particle count never exceeds maxParticles, so this difference does not wrap.
    const NxU32 room = m_desc.maxParticles - getNumParticles();
    NxU32 count = data.bufferPos != nullptr ? std::min(offered, room) : 0;
    const NxParticleIdData& ids = m_desc.particleCreationIdWriteData;
    // With appendIds false, the creation-id buffer restarts at index 0, so it holds only this
    // call's ids.
    NxU32 written = appendIds && ids.numIdsPtr != nullptr ? *ids.numIdsPtr : 0;
    for (NxU32 i = 0; i < count; ++i) {
        Particle particle;
        particle.position = ReadVec(data.bufferPos, data.bufferPosByteStride, i);
        particle.velocity = data.bufferVel != nullptr ? ReadVec(data.bufferVel, data.bufferVelByteStride, i) : NxVec3();
        // A negative life is raised to 0, which means the particle never dies.
        particle.life = data.bufferLife != nullptr ? std::max(0.0f, *At(data.bufferLife, data.bufferLifeByteStride, i)) : 0.0f;
        // The first non-finite particle ends the batch. Earlier ones stay added, and the return
        // value counts only those.
        if (!particle.position.isFinite() || !particle.velocity.isFinite() || !std::isfinite(particle.life)) {
            count = i;
            break;
        }
        particle.id = takeId();
        m_particles.push_back(particle);
        // A maxIds of 0 leaves the id buffer unlimited here.
        if (ids.bufferId != nullptr && (ids.maxIds == 0 || written < ids.maxIds)) {
            *At(ids.bufferId, ids.bufferIdByteStride, written++) = particle.id;
        }
    }
    if (ids.numIdsPtr != nullptr) {
        *ids.numIdsPtr = written;
    }
    // Records how many particles were offered and how many were added.
    m_scene.recorder()->record("addParticles", offered, count);
    return count;
}

void NxFluid::removeAllParticles()
{
    m_particles.clear();
    std::fill(m_idTaken.begin(), m_idTaken.end(), false);
}

void NxFluid::step(float dt, const NxVec3& gravity)
{
    const NxVec3 g = (m_desc.flags & NX_FF_DISABLE_GRAVITY) ? NxVec3() : gravity;
    // Moving by v·dt plus g·dt²/2 before updating the velocity gives the exact constant-gravity
    // path. Swapping the two updates would add g·dt² instead of half of it.
    const NxVec3 fall = g * (0.5f * dt * dt);
    std::size_t kept = 0;
    for (Particle& particle : m_particles) {
        // A life of 0 is never counted down.
        if (particle.life > 0.0f) {
            particle.life -= dt;
            if (particle.life <= 0.0f) {
                // The freed id can be given to the next added particle.
                m_idTaken[particle.id] = false;
                continue;
            }
        }
        particle.position += particle.velocity * dt + fall;
        particle.velocity += g * dt;
        // Compacts in place. kept never passes the current index, so no unvisited particle is
        // overwritten.
        m_particles[kept++] = particle;
    }
    m_particles.resize(kept);
}

void NxFluid::writeParticles() const
{
    const NxParticleData& out = m_desc.particlesWriteData;
    if (out.numParticlesPtr == nullptr) {
        return;
    }
    // A maxParticles of 0 in the write data falls back to the fluid's own maximum.
    const NxU32 room = out.maxParticles != 0 ? out.maxParticles : m_desc.maxParticles;
    const NxU32 count = std::min(getNumParticles(), room);
    for (NxU32 i = 0; i < count; ++i) {
        const Particle& particle = m_particles[i];
        if (out.bufferPos != nullptr) {
            WriteVec(out.bufferPos, out.bufferPosByteStride, i, particle.position);
        }
        if (out.bufferVel != nullptr) {
            WriteVec(out.bufferVel, out.bufferVelByteStride, i, particle.velocity);
        }
        if (out.bufferLife != nullptr) {
            *At(out.bufferLife, out.bufferLifeByteStride, i) = particle.life;
        }
        if (out.bufferId != nullptr) {
            *At(out.bufferId, out.bufferIdByteStride, i) = particle.id;
        }
    }
    *out.numParticlesPtr = count;
}
