#pragma once
// The base of every engine server. The application creates one instance of each server class,
// calls OnRun (0, 0) on all of them right before and right after the main loop, Update once
// per frame in server order and Shutdown once at the end in reverse server order. The base
// does nothing in any of them.

#include "engine/core/object/object.h"

class cStubContent : public cObject {
    BRISOLT_CLASS(cStubContent, cObject);

public:
    virtual void OnRun(int mode, int argument);
    virtual void Update();
    virtual void Shutdown();
};
