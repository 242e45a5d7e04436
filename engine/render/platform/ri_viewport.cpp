/*
 * Registers the cRIViewport class with the engine's class registry.
 */
#include "engine/render/platform/ri_viewport.h"

BRISOLT_REGISTER_CLASS(cRIViewport);
