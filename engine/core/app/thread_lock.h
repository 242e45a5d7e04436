#pragma once
// The critical section of a thread object, the job manager or the thread system, with its
// locking-enabled flag: set once the section exists, cleared before it is deleted; Lock and
// Unlock do nothing while it is clear.

#include "host/win32/critical_section.h"

class cThreadLock {
public:
    cThreadLock()
    {
        InitializeCriticalSection(&m_section);
        m_enabled = true;
    }
    ~cThreadLock()
    {
        m_enabled = false;
        DeleteCriticalSection(&m_section);
    }
    cThreadLock(const cThreadLock&) = delete;
    cThreadLock& operator=(const cThreadLock&) = delete;

    void Lock()
    {
        if (m_enabled)
            EnterCriticalSection(&m_section);
    }
    void Unlock()
    {
        if (m_enabled)
            LeaveCriticalSection(&m_section);
    }

private:
    CRITICAL_SECTION m_section;
    bool m_enabled = false;
};

class cThreadLockGuard {
public:
    explicit cThreadLockGuard(cThreadLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~cThreadLockGuard() { m_lock.Unlock(); }
    cThreadLockGuard(const cThreadLockGuard&) = delete;
    cThreadLockGuard& operator=(const cThreadLockGuard&) = delete;

private:
    cThreadLock& m_lock;
};
