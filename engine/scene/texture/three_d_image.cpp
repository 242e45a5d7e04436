#include "engine/scene/texture/three_d_image.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DImage);
