#include "game/app/required_package.h"

#include "engine/core/app/stub.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/resources/resource_manager.h"

#include <cstdio>

bool LoadRequiredPackage(const char* name)
{
    cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr)
        return false;
    const cString package(name);
    if (resources->LoadPackage(package, 0))
        return true;
    const cPackageDescriptor* descriptor = resources->FindPackage(package);
    if (descriptor != nullptr && descriptor->IsLoaded())
        return true;
    cStub* stub = cStub::Instance();
    if (stub == nullptr || stub->IsQuitRequested())
        return false;
    std::fprintf(stderr, "Cannot go on without package %s: quitting\n", name);
    stub->RequestQuit();
    return false;
}
