#pragma once
// c3DImage: a registered named 3D object without properties; nothing makes one.

#include "engine/core/object/named_object.h"

class c3DImage : public cNamedObject {
    BRISOLT_CLASS(c3DImage, cNamedObject);
};
