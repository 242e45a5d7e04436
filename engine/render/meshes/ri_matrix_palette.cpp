/*
 * Registers the palette class with the object system, without a factory.
 */
#include "engine/render/meshes/ri_matrix_palette.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIMatrixPalette);
