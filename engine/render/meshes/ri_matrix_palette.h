#pragma once
// cRIMatrixPalette: a registered class without operations; no palette is ever made, so draws
// upload no skinning matrices (mask 0).

#include "engine/core/object/object.h"

class cRIMatrixPalette : public cObject {
    BRISOLT_CLASS(cRIMatrixPalette, cObject);
};
