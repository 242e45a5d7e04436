#include "engine/scene/base/font_manager.h"

BRISOLT_REGISTER_CLASS(cFontManager);
