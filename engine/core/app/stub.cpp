#include "engine/core/app/stub.h"

#include <cstdio>

#include "engine/core/app/app_data.h"
#include "engine/core/io/file.h"
#include "engine/core/io/file_system.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/application_hooks.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cStub);

namespace {

const char kStubContentPath[] = "stub.exp";

// The piece [start, end) of the line, trimmed; a piece that then begins and ends with a double
// quote loses both (one or two quote characters alone become empty).
cString CommandLinePiece(const cString& line, int32_t start, int32_t end)
{
    cString piece;
    if (end > start)
        line.Mid(start, end - start, piece);
    piece.Trim();
    int32_t length = piece.Length();
    if (length > 0 && piece[0] == '"' && piece[length - 1] == '"') {
        cString unquoted;
        if (length > 2)
            piece.Mid(1, length - 2, unquoted);
        return unquoted;
    }
    return piece;
}

}

cStub::cStub()
{
    Content.MarkMemberOwned();
    s_instance = this;
    // The resources and the localization sit below the application and reach it through these.
    g_applicationHooks = {[] { return s_instance->IsQuitRequested(); },
                          [] { return int32_t(s_instance->GetLanguage()); }};
}

cStub::~cStub()
{
    if (s_instance == this) {
        s_instance = nullptr;
        g_applicationHooks = {};
    }
}

bool cStub::InitApplication()
{
    if (!cClassRegistry::Global().FinalizeHierarchy()) {
        std::fprintf(stderr, "Cannot start: two engine class names have the same hash\n");
        return false;
    }
    if (cAppData::GetInstance() == nullptr) {
        std::fprintf(stderr, "Cannot start: no memory for the application data\n");
        return false;
    }
    if (cFileSystem::GetCurrent() == nullptr && !CreateFileSystem()) {
        std::fprintf(stderr, "Cannot start: the file system cannot be made\n");
        return false;
    }
    if (!IsPlatformReady()) {
        std::fprintf(stderr, "Cannot start: the platform is not ready\n");
        return false;
    }
    if (!LoadServers())
        return false;
    Content.Init();
    return !IsQuitRequested();
}

bool cStub::LoadServers()
{
    cFile stubContent;
    stubContent.MarkMemberOwned();
    if (!stubContent.Open(cString(kStubContentPath), StreamRead)) {
        std::fprintf(stderr, "Cannot start: exports/%s cannot be opened\n", kStubContentPath);
        return false;
    }
    Content.Setup(cStubContent::Class(), "sys", ".sc");
    bool loaded = Content.Load(true, true, &stubContent);
    stubContent.Close();
    if (!loaded) {
        std::fprintf(stderr, "Cannot start: exports/%s holds no readable values for the servers\n",
                     kStubContentPath);
        return false;
    }
    return true;
}

void cStub::Run()
{
    for (cObject* server : Content.Instances)
        static_cast<cStubContent*>(server)->Update();
}

void cStub::RequestQuit()
{
    m_quitRequested = 1;
}

bool cStub::IsQuitRequested() const
{
    return m_quitRequested != 0;
}

int cStub::GetLanguage() const
{
    return 0;
}

bool cStub::IsNorthAmericanRegion() const
{
    return false;
}

bool cStub::IsPlatformReady() const
{
    return true;
}

void cStub::Shutdown()
{
    m_quitRequested = 1;
    for (int32_t i = Content.Instances.Count() - 1; i >= 0; --i)
        static_cast<cStubContent*>(Content.Instances[i])->Shutdown();
    Content.Clear();
    if (cFileSystem* fileSystem = cFileSystem::GetCurrent())
        fileSystem->Destroy();
    cAppData::ReleaseInstance();
}

// Rules, on the trimmed line:
// - An empty line gives no arguments.
// - From the start, the argument ends at the next blank. With no blank left it runs to the end
//   of the line and is the last one. A double quote before that blank opens a group: the
//   argument then ends right after the closing quote, and the character after the closing
//   quote is skipped as the separator. An opening quote that is never closed makes the rest
//   of the line the last argument.
// - Each piece is trimmed and loses enclosing quotes; empty pieces are kept (two blanks in a
//   row give an empty argument).
// - The next argument starts one character after the end of the previous one. After a group
//   that closes at the end of the line that is past the end, which gives a final empty piece.
void cStub::SplitCommandLine(const cString& line)
{
    Arguments.Clear();
    const int32_t length = line.Length();
    if (length == 0)
        return;
    int32_t start = 0;
    for (;;) {
        int32_t blank = start < length ? line.FindChar(' ', start) : -1;
        int32_t end = length;
        bool last = blank < 0;
        if (!last) {
            end = blank;
            int32_t quote = line.FindChar('"', start);
            if (quote >= 0 && quote < blank) {
                int32_t closing = line.FindChar('"', quote + 1);
                last = closing < 0;
                end = last ? length : closing + 1;
            }
        }
        Arguments.PushBack(CommandLinePiece(line, start, end));
        if (last)
            return;
        start = end + 1;
    }
}

void cStub::NotifyServersOnRun()
{
    for (cObject* server : Content.Instances)
        static_cast<cStubContent*>(server)->OnRun(0, 0);
}

void cStub::SetSuspended(bool suspended)
{
    Suspended = suspended ? 1 : 0;
    if (cMessageServer* messages = cMessageServer::Instance())
        messages->Send(nullptr, this, {Class()->Index(), suspended ? 0 : 1});
}
