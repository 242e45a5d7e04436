#pragma once
// Shared by the online tests: a stored profile component with one property, a listener that
// records profile events, and a user data folder of their own.

#include "engine/core/io/file_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/online/profile_system.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Property "Count" (Int), default 7.
class cProfileTestComponent : public cPlayerProfileComponent {
    BRISOLT_CLASS(cProfileTestComponent, cPlayerProfileComponent);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        cPropertyDeclaration declare(record.Properties());
        declare.Add<cPropertyInt>("Count", &cProfileTestComponent::count);
    }

    int32_t count = 7;
};

struct RecordedEvent {
    int32_t code;
    int32_t profile;
    int32_t truth;      // -1 without a truth value
    bool operator==(const RecordedEvent&) const = default;
};

class cProfileTestListener : public cProfileSystemCallback {
    BRISOLT_CLASS(cProfileTestListener, cProfileSystemCallback);

public:
    void OnProfileEvent(int32_t code, int32_t profile, const OnlineEventArgument* argument) override
    {
        const bool truth = argument != nullptr && (argument->presenceMask & OnlineEventArgument::kTruthGiven);
        events.push_back({code, profile, truth ? int32_t(argument->truth) : -1});
        if (argument != nullptr && (argument->presenceMask & OnlineEventArgument::kIntegerGiven))
            integers.push_back(argument->integer);
    }
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const RecordedEvent& event : events)
            codes.push_back(event.code);
        return codes;
    }

    std::vector<RecordedEvent> events;
    std::vector<int32_t> integers;
};

// A fresh folder named by XDG_DATA_HOME (the user data folder) and a current file system whose
// writable root it is, while the object lives.
class cProfileTestFolder {
public:
    cProfileTestFolder()
    {
        char pattern[] = "/tmp/zarnith_profile_test_XXXXXX";
        m_path = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_path.c_str(), 1);
        CreateFileSystem();
    }
    ~cProfileTestFolder()
    {
        if (cFileSystem* files = cFileSystem::GetCurrent())
            files->Destroy();
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_path);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
