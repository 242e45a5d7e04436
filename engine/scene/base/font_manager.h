#pragma once
// The font manager server that the 3D hub creates; fonts join it with the text renderer.

#include "engine/core/object/object.h"

class cFontManager : public cObject {
    BRISOLT_CLASS(cFontManager, cObject);
};
