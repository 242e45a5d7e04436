#pragma once
// Screen-space effects draw over the finished image (camera dirt, water drops) or act on the
// camera (shake). The effect server makes one instance per template of its list, updates them
// in its last frame pass and resets them when it is cleared; effect items feed them.

#include "engine/core/object/base.h"

class cScreenSpaceEffectBase : public cBase {
    BRISOLT_CLASS(cScreenSpaceEffectBase, cBase);
};

class cScreenSpaceEffect : public cDeed {
    BRISOLT_CLASS(cScreenSpaceEffect, cDeed);

public:
    // Once per frame, main thread.
    virtual void Update() {}
    // The effect server was cleared.
    virtual void Reset() {}
};
