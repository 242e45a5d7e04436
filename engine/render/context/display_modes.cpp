/*
 * Holds the current display mode source in an atomic pointer, published with release and read with
 * acquire across threads.
 */
#include "engine/render/context/display_modes.h"

#include <atomic>

namespace {

std::atomic<cRIDisplayModeSource*> gDisplayModeSource{nullptr};

}  // namespace

cRIDisplayModeSource* cRIDisplayModeSource::Current()
{
    return gDisplayModeSource.load(std::memory_order_acquire);
}

void cRIDisplayModeSource::SetCurrent(cRIDisplayModeSource* source)
{
    gDisplayModeSource.store(source, std::memory_order_release);
}
