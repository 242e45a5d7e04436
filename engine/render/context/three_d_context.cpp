/*
 * Registers c3DContext and keeps the current c3DEngine in an atomic pointer, stored with release
 * and loaded with acquire.
 */
#include "engine/render/context/three_d_context.h"

#include <atomic>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DContext);

namespace {

std::atomic<c3DEngine*> g3DEngine{nullptr};

}  // namespace

c3DEngine* c3DEngine::Current()
{
    return g3DEngine.load(std::memory_order_acquire);
}

void c3DEngine::SetCurrent(c3DEngine* engine)
{
    g3DEngine.store(engine, std::memory_order_release);
}
