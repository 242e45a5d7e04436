#pragma once
// The game-system base: the long-lived services of the game layer (the state machine, the
// playlist, the content tables, the statistics and so on) are single objects, each known by the
// string id of its name. The game application makes each once at start-up with its creator and
// never destroys it; users reach a system through its class's instance pointer. Main thread only.

#include <cstdint>
#include <new>

class GameSystemBase {
public:
    virtual ~GameSystemBase() { m_id = 0; }

    // The string id of the system's name, written by its creator.
    uint32_t Id() const { return m_id; }

protected:
    GameSystemBase() = default;
    GameSystemBase(const GameSystemBase&) = delete;
    GameSystemBase& operator=(const GameSystemBase&) = delete;

    template <class T>
    friend class SingleGameSystem;

private:
    uint32_t m_id = 0;
};

// A game system class with one instance: T derives SingleGameSystem<T>.
template <class T>
class SingleGameSystem : public GameSystemBase {
public:
    // Null until the creator has made the system.
    static T* Instance() { return s_instance; }

    // The creator: makes the system on the first call and writes the id; a later call returns
    // the first instance with its id unchanged. Null when the system cannot be allocated.
    static T* Create(uint32_t id)
    {
        if (s_instance != nullptr)
            return s_instance;
        T* system = new (std::nothrow) T();
        if (system == nullptr)
            return nullptr;
        system->m_id = id;
        s_instance = system;
        s_self = system;
        return system;
    }

protected:
    ~SingleGameSystem() override
    {
        if (s_self == this) {
            s_instance = nullptr;
            s_self = nullptr;
        }
    }

private:
    static inline T* s_instance = nullptr;
    // The instance's base part, compared by the destructor, where the object is no longer a T.
    static inline const SingleGameSystem* s_self = nullptr;
};
