#pragma once
// Tests of the application shell: a fresh temporary folder that is the working directory and
// the runtime folder (single-instance locks) while the object lives.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

    // An empty exports/stub.exp below the working directory.
    void WriteStubContent() const
    {
        std::filesystem::create_directories(m_path / "exports");
        std::ofstream(m_path / "exports" / "stub.exp").put('\0');
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};
