/*
 * LoadRequiredPackage accepts a package that loads now or was loaded before. Otherwise it calls
 * QuitForMissingData, with the export file path from PackageExportFile in the message. The
 * file-level flag records that this quit happened, so HasQuitForMissingData can choose the exit
 * code.
 */
#include "game/app/required_package.h"

#include "engine/core/app/stub.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/resources/resource_manager.h"

#include <cstdio>
#include <string>

namespace {

bool g_quitForMissingData = false;

}  // namespace

bool LoadRequiredPackage(const char* name)
{
    cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr)
        return false;
    const cString package(name);
    if (resources->LoadPackage(package, 0))
        return true;
    const cPackageDescriptor* descriptor = resources->FindPackage(package);
    // A failed load still counts as success when the package was already loaded.
    if (descriptor != nullptr && descriptor->IsLoaded())
        return true;
    QuitForMissingData((std::string("package ") + name + " (" + PackageExportFile(name) + ")").c_str());
    return false;
}

std::string PackageExportFile(const char* name)
{
    cResourceManager* resources = cResourceManager::Instance();
    // With no resource manager, this falls through to the same text as an unlisted package.
    const cPackageDescriptor* descriptor = resources != nullptr ? resources->FindPackage(cString(name)) : nullptr;
    if (descriptor == nullptr)
        return "exports/stub.exp lists no such package";
    return std::string("exports/") + cPackageDescriptor::GetExportFileName(0, *descriptor).CStr();
}

void QuitForMissingData(const char* what)
{
    cStub* stub = cStub::Instance();
    // Only the first cause is reported, and a quit already asked for by anything else leaves the
    // flag clear.
    if (stub == nullptr || stub->IsQuitRequested())
        return;
    std::fprintf(stderr, "Cannot go on without %s: quitting\n", what);
    g_quitForMissingData = true;
    stub->RequestQuit();
}

bool HasQuitForMissingData()
{
    return g_quitForMissingData;
}
