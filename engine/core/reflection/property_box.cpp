/*
 * Registers cPropertyAABox with the class registry, without a factory.
 */
#include "engine/core/reflection/property_box.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyAABox);
