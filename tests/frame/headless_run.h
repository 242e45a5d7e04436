#pragma once
// A headless run of the engine for whole-frame tests: a temporary working folder with
// "exports/", the application object with the named servers (stub content classes) made and
// initialised in server order, passes of the main loop, and the shut-down. Only the named
// servers exist, so a test decides whether a thread system, and with it the visualization
// thread, runs.

#include "engine/core/app/app_test_folder.h"
#include "engine/core/app/stub.h"

#include <string>
#include <vector>

class cHeadlessRun {
public:
    // Finalises the class tree, so that test data can be written before the start.
    explicit cHeadlessRun(std::vector<std::string> serverClasses);
    // Shuts the servers down and destroys them, the file system and the application data.
    ~cHeadlessRun();
    cHeadlessRun(const cHeadlessRun&) = delete;
    cHeadlessRun& operator=(const cHeadlessRun&) = delete;

    // Writes exports/<name>_pc.exp.
    void WriteExport(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Names a Static package for the start: the resource manager, when it is among the servers,
    // loads it at its Init, before the 3D servers start (exports/<name>_pc.exp).
    void AddStaticPackage(const std::string& name) { m_staticPackages.push_back(name); }
    // Makes the servers and initialises them in server order; false, saying why in `error`, when a
    // class is unknown or has no factory.
    bool Start(std::string* error);
    // One pass of the main loop: the waiting window messages dispatched, then every server's
    // Update in server order. False when the quit message came.
    bool RunMainLoopPass();

private:
    cAppTestFolder m_folder;
    bool m_classesReady;   // the class tree is final, as objects are saved and made after it
    std::vector<std::string> m_classNames;
    std::vector<std::string> m_staticPackages;
    cStub m_stub;
};
