/*
 * Registers cInputWrapper with the class registry, with a factory.
 */
#include "engine/platform/input/input_wrapper.h"

BRISOLT_REGISTER_CLASS(cInputWrapper);
