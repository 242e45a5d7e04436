#include "host/win32/critical_section.h"

#include <new>

namespace {

std::recursive_mutex& MutexOf(CRITICAL_SECTION* section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    new (section->storage) std::recursive_mutex();
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    MutexOf(section).~recursive_mutex();
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    MutexOf(section).lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    MutexOf(section).unlock();
}
