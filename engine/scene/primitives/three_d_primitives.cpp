#include "engine/scene/primitives/three_d_primitives.h"

BRISOLT_REGISTER_CLASS(c3DPrimitives);
