/*
 * Registers c3DNamedResource with the class system, without a factory.
 */
#include "engine/platform/context/named_resource.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DNamedResource);
