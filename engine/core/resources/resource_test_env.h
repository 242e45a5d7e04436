#pragma once
// Tests of resources and packages: each runs in a fresh temporary folder holding "exports/",
// with a current file system, a global object manager, a message server and a resource
// manager, all made directly; the running locale is English on the PC.

#include "engine/core/io/file_system.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/application_hooks.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class ResourceTestEnv : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_previous = cwd;
        char pattern[] = "/tmp/brisolt_resources_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        ASSERT_EQ(chdir(m_root.c_str()), 0);
        ASSERT_EQ(std::system("mkdir -p exports"), 0);
        ASSERT_TRUE(CreateFileSystem());
        s_quit = false;
        g_applicationHooks.isQuitRequested = [] { return s_quit; };
        g_runningLocale = {1, 1};
    }

    void TearDown() override
    {
        delete m_manager;
        m_manager = nullptr;
        g_applicationHooks = {};
        g_runningLocale = {};
        if (cFileSystem* system = cFileSystem::GetCurrent()) {
            system->Destroy();
        }
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        std::system(("rm -rf '" + m_root + "'").c_str());
    }

    // The resource manager, made on first use.
    cResourceManager& Manager()
    {
        if (m_manager == nullptr) {
            m_manager = new cResourceManager;
        }
        return *m_manager;
    }

    // A descriptor of the manager.
    cPackageDescriptor& AddPackage(const char* name, int32_t id, int32_t exportType)
    {
        auto* descriptor = new cPackageDescriptor;
        descriptor->SetName(name);
        descriptor->SetPackageID(id);
        descriptor->SetExportType(exportType);
        Manager().GetPackageDescriptors().PushBack(descriptor);
        return *descriptor;
    }

    static void WriteExport(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out("exports/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static inline bool s_quit = false;

    cGlobalObjectManager m_globals;
    cMessageServer m_messages;

private:
    cResourceManager* m_manager = nullptr;
    std::string m_root;
    std::string m_previous;
};
