/*
 * Holds the current display-mode source; Current returns the source last passed to SetCurrent.
 */
#include "engine/platform/context/display_modes.h"

#include "engine/core/app/current_instance.h"

namespace {

cCurrentInstance<cRIDisplayModeSource> gDisplayModeSource;

}  // namespace

cRIDisplayModeSource* cRIDisplayModeSource::Current()
{
    return gDisplayModeSource.Get();
}

void cRIDisplayModeSource::SetCurrent(cRIDisplayModeSource* source)
{
    gDisplayModeSource.Set(source);
}
