#pragma once
// The current instance of an interface that one object registers as (and unregisters from) while
// others look it up from any thread. Published with release and read with acquire, so a thread
// that sees the pointer also sees the object as it was built.

#include <atomic>

template <typename T>
class cCurrentInstance {
public:
    T* Get() const { return m_instance.load(std::memory_order_acquire); }
    void Set(T* instance) { m_instance.store(instance, std::memory_order_release); }

private:
    std::atomic<T*> m_instance{nullptr};
};
