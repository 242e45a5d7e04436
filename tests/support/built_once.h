#pragma once
// Data tools run once per test program. Tests that each build the same sample data from the same
// source would run the tool again for every test; here the first request runs it into a keeping
// folder (removed as the program ends) and every request, the first included, copies what it
// wrote to where the test wants it: a file, or a folder's files.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

class cBuiltOnce {
public:
    static cBuiltOnce& Get()
    {
        static cBuiltOnce built;
        return built;
    }

    // Puts at `output` what "tool 'source' 'output'" would write there. The first request for the
    // tool, source and output name runs it with the output in the keeping folder. The tool's exit
    // status, as std::system gives it; 1 where the copy fails.
    int Place(const std::string& tool, const std::string& source, const std::filesystem::path& output)
    {
        const cBuild& build = Build(tool, source, output.filename());
        if (build.status != 0)
            return build.status;
        std::error_code error;
        if (std::filesystem::is_directory(build.kept)) {
            std::filesystem::create_directories(output, error);
            std::filesystem::copy(build.kept, output,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                                  error);
        } else {
            std::filesystem::copy_file(build.kept, output, std::filesystem::copy_options::overwrite_existing, error);
        }
        return error ? 1 : 0;
    }

    cBuiltOnce(const cBuiltOnce&) = delete;
    cBuiltOnce& operator=(const cBuiltOnce&) = delete;

private:
    cBuiltOnce() = default;
    ~cBuiltOnce()
    {
        std::error_code error;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, error);
    }

    struct cBuild {
        std::filesystem::path kept;   // what the tool wrote
        int status = 1;               // its exit status
    };

    // The tool's run on the source, writing a file or folder of the name: run on the first request.
    const cBuild& Build(const std::string& tool, const std::string& source, const std::filesystem::path& name)
    {
        const std::string key = tool + '\n' + source + '\n' + name.string();
        auto known = m_builds.find(key);
        if (known != m_builds.end())
            return known->second;
        cBuild& build = m_builds[key];
        if (m_folder.empty()) {
            char pattern[] = "/tmp/zarnith_built_once_XXXXXX";
            if (mkdtemp(pattern) == nullptr)
                return build;
            m_folder = pattern;
        }
        build.kept = m_folder / std::to_string(m_builds.size()) / name;
        std::error_code error;
        std::filesystem::create_directories(build.kept.parent_path(), error);
        build.status = std::system((tool + " '" + source + "' '" + build.kept.string() + "'").c_str());
        return build;
    }

    std::filesystem::path m_folder;
    std::map<std::string, cBuild> m_builds;   // by tool, source and output name
};
