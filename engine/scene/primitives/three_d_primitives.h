#pragma once
// c3DPrimitives: the 3D engine's "3DPrimitives" member, made by its class factory in memory pool
// 5. It carries no operations yet.

#include "engine/core/object/object.h"

class c3DPrimitives : public cObject {
    BRISOLT_CLASS(c3DPrimitives, cObject);
};
