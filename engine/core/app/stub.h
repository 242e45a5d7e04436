#pragma once
// The application object: owns the engine's servers, runs the main loop and holds the
// command-line arguments. One exists at a time (Instance); the entry point makes it.

#include <cstdint>

#include "engine/core/containers/array.h"
#include "engine/core/object/instance_container.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

class cStub : public cObject {
    BRISOLT_CLASS(cStub, cObject);

public:
    cStub();
    ~cStub() override;

    // The application object, null when none exists.
    static cStub* Instance() { return s_instance; }

    // Finalises the class registry, makes the application data and the file system, creates
    // the servers from exports/stub.exp (reading their values) and initialises them in server
    // order. False when anything fails (the reason goes to standard error) or a quit was
    // requested meanwhile. Named apart from the engine object's own Init, which it does not
    // replace.
    virtual bool InitApplication();
    // One frame: Update on every server in server order.
    virtual void Run();
    virtual void RequestQuit();
    // Loaders and long operations poll this to stop early.
    virtual bool IsQuitRequested() const;
    // 0 unknown, 1 English, 2 French, 3 German, 4 Italian, 5 Spanish.
    virtual int GetLanguage() const;
    virtual bool IsNorthAmericanRegion() const;
    virtual bool IsPlatformReady() const;
    // Shuts the servers down in reverse server order, destroys them (the last first), releases
    // the file system and the application data.
    virtual void Shutdown();

    // Splits the trimmed command line into Arguments at blanks; a double quote before the
    // next blank groups up to the closing quote (see the .cpp for the exact rules).
    void SplitCommandLine(const cString& line);
    // OnRun (0, 0) on every server in server order.
    void NotifyServersOnRun();
    // Focus lost or overlay shown (true) / regained (false): sets Suspended and sends the
    // message {cStub, 0} when suspended, {cStub, 1} when resumed, from this object with no
    // payload, through the message server when one exists.
    void SetSuspended(bool suspended);

    // The servers (cStubContent instances) in server order, owned.
    cInstanceContainer Content;
    cArray<cString> Arguments;
    uint8_t Suspended = 0;      // 1 while the application has lost the focus or the overlay shows

private:
    // Creates the servers and reads their values from the open stub content file.
    bool LoadServers();

    static inline cStub* s_instance = nullptr;

    uint8_t m_quitRequested = 0;    // set by RequestQuit or Shutdown, never cleared
};
