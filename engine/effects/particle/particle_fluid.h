#pragma once
// cParticleFluid: the physical side of one emitter whose particles belong to the physics engine:
// a platform fluid that carries them (position kind 3), or one physics object per particle
// ("Physical Object"), which carries the particle's model clone. Births and deaths happen in the
// emitter's step on a job thread, where the physics scene may not change: they are queued under
// the lock, and RunCommands carries them out on the main thread before the physics step. The
// queue grows rather than drop a command. The fluid's positions come back through the buffers
// that the platform fills at each fetch.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class NxFluid;
class NxScene;
class cObject;
class cParticlePos;
class cSlowParticle;

class cParticleFluid {
public:
    explicit cParticleFluid(cSlowParticle& emitter);
    virtual ~cParticleFluid();
    cParticleFluid(const cParticleFluid&) = delete;
    cParticleFluid& operator=(const cParticleFluid&) = delete;

    // The emitter's fluid object when its position kind is physical, else null.
    static std::unique_ptr<cParticleFluid> Make(const cParticlePos& part, cSlowParticle& emitter, int32_t capacity);
    // Carries out the queued commands of every fluid object; the world calls it on the main
    // thread before each physics step.
    static void RunAllCommands();
    // Releases the fluids made in `scene`, which is about to go; their emitters keep their
    // particles where they last were. Main thread, outside the emitters' steps.
    static void ReleaseFluidsIn(NxScene& scene);

    // Kind 3: a fluid of `capacity` particles in the physics scene of the physics port.
    void CreateFluid(float physicalSize, int32_t capacity, bool enableGravity, bool particleInteraction);
    // "Physical Object": one object slot per particle.
    void PrepareObjects(bool enableGravity, int32_t capacity, float physicalSize);

    // Queued from the emitter's step (births) and the display's update (deaths). A removal is
    // queued once per object added, so slots that stay dead queue nothing more.
    void QueueAddParticle(const float3& position, const float3& velocity, float life, int32_t index);
    void QueueAddObject(const float3& position, const float3& velocity, int32_t index);
    void QueueRemoveObject(int32_t index);
    // Carries out and clears the queued commands. Main thread, while the physics scene may change.
    void RunCommands();

    // The fluid particle of the slot as the last fetch left it; unchanged when the slot has none
    // or its particle is gone.
    void ReadParticle(int32_t index, float3& position, float3& velocity) const;
    // Whether the slot's physics object exists.
    bool HasObject(int32_t index) const;
    bool UsesObjects() const { return !m_objects.empty(); }

    NxFluid* Fluid() const { return m_fluid; }
    int32_t QueuedCommands() const;
    static constexpr int32_t kInitialCommands = 16;

private:
    enum : int32_t { kFree = 0, kAddParticle = 1, kAddObject = 2, kRemoveObject = 3 };
    struct cCommand {
        int32_t kind = kFree;
        float3 position{};
        float3 velocity{};
        float life = 0.0f;
        int32_t index = 0;
    };

    void QueueLocked(const cCommand& command);
    void AddParticle(const cCommand& command);
    void AddObject(const cCommand& command);
    void RemoveObject(int32_t index);

    cSlowParticle& m_emitter;
    bool m_enableGravity = true;
    float m_physicalSize = 1.0f;
    NxScene* m_scene = nullptr;
    NxFluid* m_fluid = nullptr;
    std::vector<float> m_positions;
    std::vector<float> m_velocities;
    std::vector<uint32_t> m_ids;
    uint32_t m_particleCount = 0;
    std::vector<uint32_t> m_createdIds;
    uint32_t m_createdCount = 0;
    std::vector<int32_t> m_idMap;
    std::vector<cObject*> m_objects;   // counted
    mutable std::mutex m_lock;
    std::vector<cCommand> m_commands;
    std::vector<bool> m_objectQueued;   // an addition was queued since the slot's last removal
};
