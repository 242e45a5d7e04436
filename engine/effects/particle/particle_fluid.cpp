/*
 * Each cParticleFluid adds itself to a global list under a global mutex when constructed and
 * leaves it when destroyed; that list is how the static RunAllCommands and ReleaseFluidsIn reach
 * every live one. Make chooses between a platform fluid, whose particle data the platform writes
 * into member vectors at each fetch, and a table of per-slot physics objects. The queue functions
 * fill a command table under the object's own lock, reusing free entries. RunCommands, holding
 * that lock, sends each entry to AddParticle, AddObject or RemoveObject and marks it free.
 * RunAllCommands takes the global lock before each object's lock, so code holding an object's lock
 * must not take the global one.
 */
#include "engine/effects/particle/particle_fluid.h"

#include "engine/core/object/object.h"
#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_physics_port.h"
#include "engine/effects/particle/particle_pos.h"
#include "engine/effects/particle/slow_particle.h"
#include "host/physx/nx_scene.h"

#include <algorithm>

namespace {

std::mutex g_fluidsLock;
std::vector<cParticleFluid*> g_fluids;

}  // namespace

cParticleFluid::cParticleFluid(cSlowParticle& emitter) : m_emitter(emitter), m_commands(kInitialCommands)
{
    // The object is registered at once, so RunAllCommands can reach it before Make creates its
    // fluid or slots; with neither, every command does nothing.
    std::lock_guard<std::mutex> hold(g_fluidsLock);
    g_fluids.push_back(this);
}

cParticleFluid::~cParticleFluid()
{
    {
        // The entry leaves the list under the global lock before anything is released, so
        // RunAllCommands and ReleaseFluidsIn cannot reach a half-destroyed object.
        std::lock_guard<std::mutex> hold(g_fluidsLock);
        g_fluids.erase(std::find(g_fluids.begin(), g_fluids.end(), this));
    }
    // ReleaseFluidsIn sets m_scene to null when it releases the fluid, so the fluid is never
    // released twice.
    if (m_fluid != nullptr && m_scene != nullptr) {
        m_scene->releaseFluid(*m_fluid);
    }
    // Each live slot's counted object is handed back through RemoveObject.
    for (int32_t index = 0; index < static_cast<int32_t>(m_objects.size()); ++index) {
        RemoveObject(index);
    }
}

std::unique_ptr<cParticleFluid> cParticleFluid::Make(const cParticlePos& part, cSlowParticle& emitter, int32_t capacity)
{
    // Only physical position kinds get an object. The fluid kind gets a platform fluid, and any
    // other physical kind gets object slots.
    if (!part.IsPhysical()) {
        return nullptr;
    }
    auto fluid = std::make_unique<cParticleFluid>(emitter);
    if (part.Type == kParticlePosPhysicalFluid) {
        fluid->CreateFluid(part.PhysicalSize, capacity, part.EnableGravity, part.ParticleInteraction);
    } else {
        fluid->PrepareObjects(part.EnableGravity, capacity, part.PhysicalSize);
    }
    return fluid;
}

void cParticleFluid::RunAllCommands()
{
    // Held across the whole pass, so no fluid is registered or destroyed while the list is being
    // walked.
    std::lock_guard<std::mutex> hold(g_fluidsLock);
    for (cParticleFluid* fluid : g_fluids) {
        fluid->RunCommands();
    }
}

void cParticleFluid::ReleaseFluidsIn(NxScene& scene)
{
    std::lock_guard<std::mutex> hold(g_fluidsLock);
    for (cParticleFluid* fluid : g_fluids) {
        if (fluid->m_scene != &scene) {
            continue;
        }
        if (fluid->m_fluid != nullptr) {
            scene.releaseFluid(*fluid->m_fluid);
            fluid->m_fluid = nullptr;
        }
        fluid->m_scene = nullptr;
        // Fluids of other scenes are skipped. With every id map entry at -1, ReadParticle leaves
        // positions unchanged, and the null fluid makes later births do nothing.
        std::fill(fluid->m_idMap.begin(), fluid->m_idMap.end(), -1);
    }
}

void cParticleFluid::CreateFluid(float physicalSize, int32_t capacity, bool enableGravity, bool particleInteraction)
{
    // Gravity and size are kept even when no fluid is made.
    m_enableGravity = enableGravity;
    m_physicalSize = physicalSize;
    cEffectPhysicsPort* port = cEffectPhysicsPort::Instance();
    m_scene = port != nullptr ? port->FluidScene() : nullptr;
    // Without a port, a scene or a positive capacity, m_fluid stays null and the id map stays
    // empty, so births and reads do nothing.
    if (m_scene == nullptr || capacity <= 0) {
        return;
    }
    NxFluidDesc desc;
    desc.maxParticles = static_cast<NxU32>(capacity);
    desc.restParticlesPerMeter = 10.0f;
    desc.restDensity = 1000.0f;
    desc.kernelRadiusMultiplier = 1.8f;
    desc.motionLimitMultiplier = 3.0f;
    desc.packetSizeMultiplier = 8;
    desc.stiffness = 50.0f;
    desc.viscosity = 22.0f;
    desc.damping = 0.0f;
    desc.restitutionForStaticShapes = 0.4f;
    desc.dynamicFrictionForStaticShapes = 0.03f;
    desc.restitutionForDynamicShapes = 0.5f;
    desc.dynamicFrictionForDynamicShapes = 0.5f;
    desc.simulationMethod = particleInteraction ? NX_F_SPH : NX_F_NO_PARTICLE_INTERACTION;
    // Cleared so the fluid is simulated in software.
    desc.flags &= ~NX_FF_HARDWARE;
    if (!enableGravity) {
        desc.flags |= NX_FF_DISABLE_GRAVITY;
    }
    // The descriptor keeps raw pointers into these vectors, so they are sized once here and must
    // not be resized while the fluid lives. Positions and velocities take three floats per
    // particle, so a capacity of 20 gives 60 floats each; 12 and 4 are the byte strides of a
    // float3 and an id.
    m_positions.assign(static_cast<size_t>(capacity) * 3, 0.0f);
    m_velocities.assign(static_cast<size_t>(capacity) * 3, 0.0f);
    m_ids.assign(static_cast<size_t>(capacity), 0);
    m_createdIds.assign(static_cast<size_t>(capacity), 0);
    m_particleCount = 0;
    m_createdCount = 0;
    desc.particlesWriteData = {&m_particleCount, m_positions.data(), 12, m_velocities.data(), 12, nullptr, 0,
                               m_ids.data(), 4, static_cast<NxU32>(capacity)};
    // The initial data points at the same buffers with m_particleCount at zero, so the fluid
    // starts with no particles.
    desc.initialParticleData = desc.particlesWriteData;
    desc.particleCreationIdWriteData = {&m_createdCount, m_createdIds.data(), 4, static_cast<NxU32>(capacity)};
    m_fluid = m_scene->createFluid(desc);
    // Every slot starts with no particle mapped.
    m_idMap.assign(static_cast<size_t>(capacity), -1);
}

void cParticleFluid::PrepareObjects(bool enableGravity, int32_t capacity, float physicalSize)
{
    m_enableGravity = enableGravity;
    m_physicalSize = physicalSize;
    // Objects past the new capacity are released before the table shrinks, because resize would
    // drop their counted pointers. A negative capacity clamps to zero, which leaves UsesObjects
    // false.
    for (int32_t index = std::max(capacity, 0); index < static_cast<int32_t>(m_objects.size()); ++index) {
        RemoveObject(index);
    }
    m_objects.resize(static_cast<size_t>(std::max(capacity, 0)), nullptr);
    // The flags are rebuilt under the lock because the queue calls read them from other threads;
    // every slot starts with nothing queued.
    std::lock_guard<std::mutex> hold(m_lock);
    m_objectQueued.assign(m_objects.size(), false);
}

void cParticleFluid::QueueLocked(const cCommand& command)
{
    // The first free entry is reused, and the table grows only when none is free. With the 16
    // initial entries, a 17th pending command is appended; RunCommands frees the entries but keeps
    // all 17.
    auto free = std::find_if(m_commands.begin(), m_commands.end(), [](const cCommand& c) { return c.kind == kFree; });
    if (free != m_commands.end()) {
        *free = command;
    } else {
        m_commands.push_back(command);
    }
}

void cParticleFluid::QueueAddParticle(const float3& position, const float3& velocity, float life, int32_t index)
{
    std::lock_guard<std::mutex> hold(m_lock);
    QueueLocked({kAddParticle, position, velocity, life, index});
}

void cParticleFluid::QueueAddObject(const float3& position, const float3& velocity, int32_t index)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // An out-of-range index still queues a command, which AddObject then ignores.
    if (index >= 0 && index < static_cast<int32_t>(m_objectQueued.size())) {
        m_objectQueued[static_cast<size_t>(index)] = true;
    }
    QueueLocked({kAddObject, position, velocity, 0.0f, index});
}

void cParticleFluid::QueueRemoveObject(int32_t index)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // A removal is queued only while an addition is pending since the slot's last removal. For
    // example, after one addition, asking to remove slot 0 on three frames queues one command.
    if (index < 0 || index >= static_cast<int32_t>(m_objectQueued.size()) || !m_objectQueued[static_cast<size_t>(index)]) {
        return;
    }
    m_objectQueued[static_cast<size_t>(index)] = false;
    QueueLocked({kRemoveObject, {}, {}, 0.0f, index});
}

int32_t cParticleFluid::QueuedCommands() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int32_t>(
        std::count_if(m_commands.begin(), m_commands.end(), [](const cCommand& c) { return c.kind != kFree; }));
}

void cParticleFluid::RunCommands()
{
    // Queue calls from job threads wait until the pass ends. Entries run in table order, which is
    // queue order because a pass frees every entry.
    std::lock_guard<std::mutex> hold(m_lock);
    for (cCommand& command : m_commands) {
        switch (command.kind) {
        case kAddParticle:
            AddParticle(command);
            break;
        case kAddObject:
            AddObject(command);
            break;
        case kRemoveObject:
            RemoveObject(command.index);
            break;
        default:
            break;
        }
        command.kind = kFree;
    }
}

void cParticleFluid::AddParticle(const cCommand& command)
{
    // Births with no fluid, or for slots outside the id map, are dropped.
    if (m_fluid == nullptr || command.index < 0 || command.index >= static_cast<int32_t>(m_idMap.size())) {
        return;
    }
    // One particle is handed over by pointing the platform's data block at the command's own
    // fields; the block takes mutable pointers, hence the const_cast.
    NxU32 one = 1;
    NxParticleData data;
    data.numParticlesPtr = &one;
    data.bufferPos = const_cast<float*>(&command.position.x);
    data.bufferVel = const_cast<float*>(&command.velocity.x);
    data.bufferLife = const_cast<float*>(&command.life);
    if (m_fluid->addParticles(data) == 1) {
        NoteEffectActivity(kEffectActivityPhysicalParticles);
        // The platform writes the ids of the particles it created into m_createdIds. The first id
        // belongs to this birth and is mapped to the slot so that ReadParticle can find it.
        if (m_createdCount >= 1) {
            m_idMap[static_cast<size_t>(command.index)] = static_cast<int32_t>(m_createdIds[0]);
        }
    }
}

void cParticleFluid::AddObject(const cCommand& command)
{
    cEffectPhysicsPort* port = cEffectPhysicsPort::Instance();
    if (port == nullptr || command.index < 0 || command.index >= static_cast<int32_t>(m_objects.size())) {
        return;
    }
    // A slot that already has an object loses it first, so a rebirth does not leak the old counted
    // object.
    RemoveObject(command.index);
    cObject*& object = m_objects[static_cast<size_t>(command.index)];
    // The model clone comes from the emitter's display for the same slot and may be null; activity
    // is noted only when both the object and the clone exist.
    c3DNode* clone = m_emitter.Display.ModelNode(command.index);
    object = port->CreateParticleObject(command.position, command.velocity, m_physicalSize, m_enableGravity, clone);
    if (object != nullptr && clone != nullptr) {
        NoteEffectActivity(kEffectActivityPhysicalObjects);
    }
}

void cParticleFluid::RemoveObject(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_objects.size()) || m_objects[static_cast<size_t>(index)] == nullptr) {
        return;
    }
    cObject*& object = m_objects[static_cast<size_t>(index)];
    // Without a registered port, the object is still released and the slot is set to null, so
    // HasObject reports it gone.
    if (cEffectPhysicsPort* port = cEffectPhysicsPort::Instance()) {
        port->RemoveParticleObject(*object);
    }
    object->Release();
    object = nullptr;
}

void cParticleFluid::ReadParticle(int32_t index, float3& position, float3& velocity) const
{
    // Unmapped or out-of-range slots leave the outputs untouched.
    if (index < 0 || index >= static_cast<int32_t>(m_idMap.size()) || m_idMap[static_cast<size_t>(index)] < 0) {
        return;
    }
    const uint32_t id = static_cast<uint32_t>(m_idMap[static_cast<size_t>(index)]);
    // The slot's mapped id is searched for among the particles of the last fetch, clamped to the
    // buffer size. If the particle is gone, for example because its life ran out, the outputs stay
    // as they were.
    const uint32_t count = std::min<uint32_t>(m_particleCount, static_cast<uint32_t>(m_ids.size()));
    for (uint32_t i = 0; i < count; ++i) {
        if (m_ids[i] == id) {
            position = float3{m_positions[i * 3], m_positions[i * 3 + 1], m_positions[i * 3 + 2]};
            velocity = float3{m_velocities[i * 3], m_velocities[i * 3 + 1], m_velocities[i * 3 + 2]};
            return;
        }
    }
}

bool cParticleFluid::HasObject(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(m_objects.size()) && m_objects[static_cast<size_t>(index)] != nullptr;
}
