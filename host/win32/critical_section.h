#pragma once
// Critical section stand-in: a recursive mutex in caller-owned storage. Like the platform's, a
// section is initialised before use and deleted after the last use; the thread that holds it
// may enter it again and leaves it once per entry.

#include <mutex>

struct CRITICAL_SECTION {
    alignas(std::recursive_mutex) unsigned char storage[sizeof(std::recursive_mutex)];
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
