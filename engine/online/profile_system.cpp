#include "engine/online/profile_system.h"

#include "engine/core/app/app_data.h"
#include "engine/core/reflection/attribute.h"
#include "host/win32/environment.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cProfileSystem);
BRISOLT_REGISTER_CLASS(cProfileSystem_Win32);

namespace {

// The variable's value; empty when it is unset or longer than the buffer.
cString EnvironmentFolder(const char* name)
{
    char buffer[1024];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    cString folder;
    if (length > 0 && length < sizeof buffer) {
        folder.AppendCStr(buffer);
    }
    return folder;
}

}  // namespace

void cProfileSystem::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cProfileSystem::cProfileSystem()
{
    s_instance = this;
}

cProfileSystem::~cProfileSystem()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cProfileSystem_Win32::BuildFileNames()
{
    const char* application = cAppData::GetInstance() != nullptr ? cAppData::GetInstance()->Name() : "";
    m_remoteFileName.Clear();
    m_remoteFileName.AppendCStr(application);
    m_remoteFileName.AppendCStr(".cfg");

    cString folder = EnvironmentFolder("APPDATA");
    if (folder.IsEmpty()) {
        folder = EnvironmentFolder("USERPROFILE");
    }
    m_localFileName = folder;
    m_localFileName.AppendCStr("\\");
    m_localFileName.AppendCStr(application);
    m_localFileName.AppendCStr(".dat");

    m_components.Clear();
}
