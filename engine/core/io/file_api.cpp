/*
 * Registers cFileHandle with a factory and the abstract cFileAPI without one.
 */
#include "engine/core/io/file_api.h"

#include "engine/core/reflection/class_registry.h"

BRISOLT_REGISTER_CLASS(cFileHandle);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFileAPI);
