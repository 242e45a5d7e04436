/*
 * Prepares and drives a headless application run. The constructor creates the exports directory
 * and finalizes the class hierarchy. WriteExport places package bytes there, before Start. Start
 * checks the shell, makes each named server class in init order inside the stub's content, and
 * initialises that content. RunMainLoopPass then runs one pass per call, and the destructor shuts
 * the stub down.
 */
#include "tests/frame/headless_run.h"

#include "engine/core/app/app_data.h"
#include "engine/core/app/win32_stub.h"
#include "engine/core/io/file_system.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_manager.h"

#include <filesystem>
#include <fstream>
#include <utility>

cHeadlessRun::cHeadlessRun(std::vector<std::string> serverClasses) : m_classNames(std::move(serverClasses))
{
    std::filesystem::create_directories("exports");
    // Start refuses to run when this fails.
    m_classesReady = cClassRegistry::Global().FinalizeHierarchy();
}

cHeadlessRun::~cHeadlessRun()
{
    m_stub.Shutdown();
}

void cHeadlessRun::WriteExport(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    // The path is relative to the working directory, so "cargfx" lands in exports/cargfx_pc.exp,
    // the name the package loaders look for.
    std::ofstream("exports/" + name + "_pc.exp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool cHeadlessRun::Start(std::string* error)
{
    if (!m_classesReady || cAppData::GetInstance() == nullptr ||
        (cFileSystem::GetCurrent() == nullptr && !CreateFileSystem())) {
        *error = "the application shell cannot start";
        return false;
    }
    cArray<const cClassRecord*> classes;
    for (const std::string& name : m_classNames) {
        const cClassRecord* server = cClassRegistry::Global().FindClass(name.c_str());
        // One unknown, factory-less or non-stub-content name fails the whole start before any
        // instance is made.
        if (server == nullptr || !server->HasFactory() || !cClassRecord::IsA(cStubContent::Class(), server)) {
            *error = name + " is no server class with a factory";
            return false;
        }
        classes.PushBack(server);
    }
    // Sorting makes the order of the given names irrelevant.
    cClassRecord::SortByInitOrder(classes);
    cInstanceContainer& content = m_stub.Content;
    content.Setup(cStubContent::Class(), "", "");
    for (const cClassRecord* server : classes) {
        cObject* instance = cClassRecord::CreateInstance(server, 0);
        if (instance == nullptr) {
            *error = std::string(server->Name()) + " cannot be made";
            return false;
        }
        content.Instances.PushBack(instance);
        cObject::SetOwner(instance, &content);
        // The static package descriptors are in place before content.Init runs.
        if (instance->IsA(cResourceManager::Class())) {
            for (const std::string& package : m_staticPackages) {
                auto* descriptor = new cPackageDescriptor;
                descriptor->SetName(cString(package.c_str()));
                descriptor->SetExportType(kExportStatic);
                static_cast<cResourceManager*>(instance)->GetPackageDescriptors().PushBack(descriptor);
            }
        }
    }
    content.Init();
    return true;
}

bool cHeadlessRun::RunMainLoopPass()
{
    // A failed drain skips the stub's pass for this call.
    if (!DrainWindowMessages())
        return false;
    m_stub.Run();
    return true;
}
