#pragma once
// The base of every engine server. The application makes one instance of each server class,
// initialises them in server order, calls OnRun (0, 0) on all of them right before and right
// after the main loop, Update once per frame in server order and Shutdown once at the end in
// reverse server order. The base does nothing in any of them.
//
// The class declares the server-name list (class attribute 66): at finalisation a class named
// in it gets class attribute 65 = 8000 - position, a class not named in it takes its parent's,
// so a platform or game subclass runs at the place of the engine class it derives from.

#include "engine/core/object/object.h"

class cStubContent : public cObject {
    BRISOLT_CLASS(cStubContent, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // (0, 0) around the main loop; (1, 0) from the class's "Save" action.
    virtual void OnRun(int mode, int argument);
    virtual void Update();
    virtual void Shutdown();
};

// The sound server belongs to the sound subsystem, above the engine core; core code that must
// reach it (local settings) finds it here. The sound server's constructor sets both pointers
// and its destructor clears them; null while no sound server exists.
class cSoundSystem;
inline cSoundSystem* g_soundSystem = nullptr;
// The sound server's mute operation (mutes or unmutes its master channel group).
inline void (*g_soundSystemSetMuted)(cSoundSystem* system, bool muted) = nullptr;
