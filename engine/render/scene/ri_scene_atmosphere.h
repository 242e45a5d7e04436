#pragma once
// cRISceneAtmosphere: what a render scene applies with its first camera before its items are
// drawn, the render twin of the scene's atmosphere.

#include "engine/core/object/named_object.h"

class cRICamera;

class cRISceneAtmosphere : public cNamedObject {
public:
    virtual void Apply(const cRICamera& camera) = 0;
};
