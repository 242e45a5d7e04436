#pragma once
// cRIMaterial: the render side of a material, held by the device-object registry under its name.
// Its passes, programs and parameters arrive with the render materials.

#include "engine/core/object/object.h"

class cRIMaterial : public cObject {};
