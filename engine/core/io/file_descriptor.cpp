/*
 * Registers both descriptor classes with the class registry.
 */
#include "engine/core/io/file_descriptor.h"

#include "engine/core/reflection/class_registry.h"

BRISOLT_REGISTER_CLASS(cFileDescriptor);
BRISOLT_REGISTER_CLASS(cFullFileDescriptor);
