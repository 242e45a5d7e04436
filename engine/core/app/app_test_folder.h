#pragma once
// Tests of the application shell: a fresh temporary folder that is the working directory and
// the runtime folder (single-instance locks) while the object lives.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/instance_container.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/reflection/class_registry.h"

class cAppTestFolder {
public:
    cAppTestFolder()
    {
        char pattern[] = "/tmp/zarnith_app_test_XXXXXX";
        m_path = mkdtemp(pattern);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
    }
    ~cAppTestFolder()
    {
        std::filesystem::current_path(m_previous);
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_path);
    }

    // exports/stub.exp with every server's default values, in binary form; with `keepBytes`
    // below its size, only that many of its first bytes.
    void WriteStubContent(std::size_t keepBytes = std::string::npos) const
    {
        std::string bytes = DefaultStubContent();
        std::filesystem::create_directories(m_path / "exports");
        std::ofstream(m_path / "exports" / "stub.exp", std::ios::binary) << bytes.substr(0, keepBytes);
    }

    static std::string DefaultStubContent()
    {
        cClassRegistry::Global().FinalizeHierarchy();
        cInstanceContainer servers;
        servers.Setup(cStubContent::Class(), "", "");
        servers.Load(true, false, nullptr);
        cMemoryStream stream;
        stream.Open(StreamWrite | StreamBinaryObjects);
        servers.SaveValues(stream);
        stream.Close();
        const cByteArray& bytes = stream.GetBytes();
        return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};
