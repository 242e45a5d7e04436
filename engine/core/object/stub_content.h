#pragma once
// The base of every engine server. The application makes one instance of each server class,
// initialises them in server order, calls OnRun (0, 0) on all of them right before and right
// after the main loop, Update once per frame in server order and Shutdown once at the end in
// reverse server order. The base does nothing in any of them.

#include "engine/core/object/object.h"

class cStubContent : public cObject {
    BRISOLT_CLASS(cStubContent, cObject);

public:
    // (0, 0) around the main loop; (1, 0) from the class's "Save" action.
    virtual void OnRun(int mode, int argument);
    virtual void Update();
    virtual void Shutdown();
};

// The sound server belongs to the sound subsystem, above the engine core; core code that must
// reach it (local settings) finds it here. Its constructor sets the pointer and its destructor
// clears it; null while no sound server exists.
class cSoundSystem;
inline cSoundSystem* g_soundSystem = nullptr;
