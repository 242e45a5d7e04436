/*
 * Tests cStub, the application object: its command-line split, its singleton and hook lifetime,
 * how RunApplication handles a failed start, the order of the engine servers, and the messages
 * sent on suspension. cObservedStub counts Run and Shutdown and can fake an unready platform or a
 * quit during the start. Two recording servers, placed first and last by their init order, append
 * every call they get to the shared ServerCalls list, which a test clears before running the
 * application and compares afterwards.
 */
#include "engine/core/app/stub.h"
#include "engine/core/resources/application_hooks.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/app/app_control.h"
#include "engine/core/app/app_test_folder.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/io/file_system.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/app/win_main.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"

namespace {

// Copies each argument by its length, so empty arguments stay in the result as empty strings and
// the comparison sees them.
std::vector<std::string> Split(const char* line)
{
    cStub application;
    application.SplitCommandLine(cString(line));
    std::vector<std::string> arguments;
    for (const cString& argument : application.Arguments)
        arguments.emplace_back(argument.Text(), static_cast<size_t>(argument.Length()));
    return arguments;
}

// Each row streams its line and its reason on failure. Traced for a "b c": the blank after a gives
// "a", the quoted piece gives "b c", and the scan resuming past the line's end adds the empty
// third argument.
TEST(StubTest, CommandLineSplitsAtBlanksWithDoubleQuotesGrouping)
{
    struct Case {
        const char* line;
        std::vector<std::string> expected;
        const char* why;
    };
    const Case cases[] = {
        {"", {}, "an empty line gives no arguments"},
        {"a", {"a"}, "no blank: the whole line"},
        {"a  b", {"a", "", "b"}, "two blanks in a row give an empty argument"},
        {"\"x y\" z", {"x y", "z"}, "a quoted piece with a blank loses its quotes"},
        {"name=\"a b\" c", {"name=\"a b\"", "c"}, "a quoted option value stays in one argument with its quotes"},
        {"\"\"", {""}, "two quotes alone give one empty argument"},
        {"\"", {""}, "a quote alone gives one empty argument"},
        {"\"x y\"", {"x y", ""}, "a last quoted piece with a blank is followed by an empty argument"},
        {"a \"b\"", {"a", "b"}, "a last quoted piece without a blank is taken whole, no empty argument"},
        {"a \"b c\"", {"a", "b c", ""}, "the scan restarts past the end after the closing quote"},
        {"\"a b\"c d", {"a b", "", "d"}, "the character after a closing quote is skipped as the separator"},
        {"a \"b c", {"a", "\"b c"}, "an unclosed quote makes the rest of the line the last argument"},
        {"\"b c d", {"\"b c d"}, "an unclosed quote at the start takes the whole line"},
        {"-x \"unclosed arg", {"-x", "\"unclosed arg"}, "the scan ends instead of looping"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.line), c.expected) << "line [" << c.line << "]: " << c.why;
}

// Appending instead of replacing would leave four arguments, a, b, c and d, instead of one.
TEST(StubTest, SplittingAgainReplacesTheArguments)
{
    cStub application;
    application.SplitCommandLine(cString("a b c"));
    application.SplitCommandLine(cString("d"));
    ASSERT_EQ(application.Arguments.Count(), 1);
    EXPECT_TRUE(application.Arguments[0].EqualsCStr("d"));
}

// The first check also needs every earlier test to have destroyed its cStub.
TEST(StubTest, ApplicationObjectIsTheSingletonWhileItLives)
{
    EXPECT_EQ(cStub::Instance(), nullptr);
    {
        cStub application;
        EXPECT_EQ(cStub::Instance(), &application);
    }
    EXPECT_EQ(cStub::Instance(), nullptr);
}

// While the application lives, the hooks forward its quit flag and language; without one, they
// answer false and 0.
TEST(StubTest, LowerLibrariesSeeTheApplicationsQuitRequestAndLanguageWhileItLives)
{
    {
        cStub application;
        EXPECT_FALSE(IsQuitRequested());
        application.RequestQuit();
        EXPECT_TRUE(IsQuitRequested());
        EXPECT_EQ(GetApplicationLanguage(), application.GetLanguage());
    }
    EXPECT_FALSE(IsQuitRequested()) << "no application: no quit";
    EXPECT_EQ(GetApplicationLanguage(), 0) << "no application: language unknown";
}

// An application that reports what happens to it.
class cObservedStub : public cStub {
public:
    // IsPlatformReady is const, so RequestQuit is reached through const_cast; asking here puts a
    // quit inside the start, before any run.
    bool IsPlatformReady() const override
    {
        if (quitWhenAskedForPlatform)
            const_cast<cObservedStub*>(this)->RequestQuit();
        return platformReady;
    }
    // Delegates after counting, so the base main loop and the servers' per-frame calls still run.
    void Run() override
    {
        ++runs;
        cStub::Run();
    }
    void Shutdown() override
    {
        ++shutdowns;
        cStub::Shutdown();
    }
    bool platformReady = true;
    bool quitWhenAskedForPlatform = false;
    int runs = 0;
    int shutdowns = 0;
};

// What the start test leaves at exports/stub.exp: nothing, a folder, the full default content,
// that content cut short, or a write of length 0.
enum class cStubFile { Missing, Folder, Present, Truncated, Unreadable };

// For every row the cleanup is the same: one Shutdown, the quit flag set, no servers, no local
// settings, no file system. Only the exit code, the run count and whether stderr got a reason
// depend on the row.
TEST(StubTest, FailedStartSkipsTheRunStillShutsDownAndExitsWithTwo)
{
    struct Case {
        cStubFile file;
        bool platformReady;
        bool quitDuringInit;
        int expectedExit;
        int expectedRuns;
        const char* why;
    };
    const Case cases[] = {
        {cStubFile::Present, true, false, 0, 1, "a normal start runs the application"},
        {cStubFile::Missing, true, false, kExitStartFailed, 0, "no stub.exp: the start failed"},
        {cStubFile::Folder, true, false, kExitStartFailed, 0, "stub.exp is a folder, unreadable"},
        {cStubFile::Truncated, true, false, kExitStartFailed, 0, "stub.exp ends inside a server's values"},
        {cStubFile::Unreadable, true, false, kExitStartFailed, 0, "stub.exp holds no object form the loader reads"},
        {cStubFile::Present, false, false, kExitStartFailed, 0, "the platform is not ready"},
        {cStubFile::Present, true, true, 0, 0, "a quit during the start is not a failure, but nothing runs"},
    };
    // The truncated row writes three bytes fewer than this size; the check keeps that cut inside
    // the content.
    const std::size_t fullSize = cAppTestFolder::DefaultStubContent().size();
    ASSERT_GT(fullSize, 20u);
    for (const Case& c : cases) {
        cAppTestFolder folder;
        if (c.file == cStubFile::Present)
            folder.WriteStubContent();
        if (c.file == cStubFile::Truncated)
            folder.WriteStubContent(fullSize - 3);
        if (c.file == cStubFile::Unreadable)
            folder.WriteStubContent(0);
        if (c.file == cStubFile::Folder)
            std::filesystem::create_directories("exports/stub.exp");
        cObservedStub application;
        application.platformReady = c.platformReady;
        application.quitWhenAskedForPlatform = c.quitDuringInit;

        // A failed start must print its reason to stderr, and a successful one must print nothing.
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunApplication(application), c.expectedExit) << c.why;
        std::string reason = testing::internal::GetCapturedStderr();
        EXPECT_EQ(reason.empty(), c.expectedExit == 0) << c.why << ": [" << reason << "]";
        EXPECT_EQ(application.runs, c.expectedRuns) << c.why;
        EXPECT_EQ(application.shutdowns, 1) << c.why;
        EXPECT_TRUE(application.IsQuitRequested()) << "Shutdown sets the quit flag: " << c.why;
        EXPECT_EQ(application.Content.Instances.Count(), 0) << "the servers are gone: " << c.why;
        EXPECT_EQ(cLocalSettings::Instance(), nullptr) << c.why;
        EXPECT_EQ(cFileSystem::GetCurrent(), nullptr) << "the file system is released: " << c.why;
    }
}

// Function-local: test statics must not outlive the memory pools.
std::vector<std::string>& ServerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A transient server that records what happens to it; the class's init order places it.
template <int32_t Order>
class cRecordingServer : public cStubContent {
public:
    // Order 9000 names the first server and Order 1 the last; the name prefixes every record.
    static std::string Name() { return Order > 7000 ? "first" : "last"; }
    // One static attribute per instantiation, so each class carries its own init order; being
    // transient, the server takes no values from stub.exp.
    static void Declare(cClassRecord& record)
    {
        static cAttributeInt order(kClassAttrInitOrder, Order);
        record.Attributes().Insert(&order);
        record.Attributes().Set(kClassAttrTransient);
    }
    ~cRecordingServer() override { ServerCalls().push_back(Name() + ".destroyed"); }
    void Init() override
    {
        cStubContent::Init();
        ServerCalls().push_back(Name() + ".Init");
    }
    // The record keeps mode and argument, so the order test can check (0,0) on both calls, before
    // and after the main loop.
    void OnRun(int mode, int argument) override
    {
        ServerCalls().push_back(Name() + ".OnRun(" + std::to_string(mode) + "," + std::to_string(argument) + ")");
    }
    void Update() override { ServerCalls().push_back(Name() + ".Update"); }
    void Shutdown() override { ServerCalls().push_back(Name() + ".Shutdown"); }
};

// Before every engine server, and after every one.
class cFirstRecordingServer : public cRecordingServer<9000> {
    BRISOLT_CLASS(cFirstRecordingServer, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record) { Declare(record); }
};
class cLastRecordingServer : public cRecordingServer<1> {
    BRISOLT_CLASS(cLastRecordingServer, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record)
    {
        Declare(record);
    }
    // Runs after the engine's servers, cAppControl among them, so it records whether that server
    // exists and is in game mode by then.
    void Init() override
    {
        cRecordingServer::Init();
        const cAppControl* control = cAppControl::Instance();
        ServerCalls().push_back(control != nullptr && control->Mode == kAppModeGame ? "app control initialised"
                                                                                   : "app control missing");
    }
};

// Registered at static initialisation, so every application started in these tests creates both
// servers.
BRISOLT_REGISTER_CLASS(cFirstRecordingServer);
BRISOLT_REGISTER_CLASS(cLastRecordingServer);

// Expected: Init in server order, OnRun(0,0) before the loop, one frame of Update, OnRun(0,0)
// after it, then Shutdown and destruction from last to first.
TEST(StubTest, ServersStartInServerOrderRunAndShutDownInReverse)
{
    cAppTestFolder folder;
    folder.WriteStubContent();
    // Earlier tests that started an application also recorded into this static list.
    ServerCalls().clear();
    {
        cObservedStub application;
        EXPECT_EQ(RunApplication(application), 0);
        // Checked while the cStub still lives: RunApplication itself destroys the servers.
        EXPECT_EQ(cLocalSettings::Instance(), nullptr) << "the engine's servers were destroyed";
        EXPECT_EQ(cScheduler::Instance(), nullptr);
    }
    const std::vector<std::string> expected = {
        "first.Init",       "last.Init",        "app control initialised", "first.OnRun(0,0)",
        "last.OnRun(0,0)",  "first.Update",     "last.Update",             "first.OnRun(0,0)",
        "last.OnRun(0,0)",  "last.Shutdown",    "first.Shutdown",          "last.destroyed",
        "first.destroyed",
    };
    EXPECT_EQ(ServerCalls(), expected);
}

TEST(StubTest, StartedServersAreTheEngineServersInServerOrder)
{
    cAppTestFolder folder;
    folder.WriteStubContent();
    cObservedStub application;
    ASSERT_TRUE(application.InitApplication());
    std::vector<std::string> names;
    for (const cObject* server : application.Content.Instances)
        names.emplace_back(server->GetClass()->Name());
    const std::vector<std::string> expected = {
        "cFirstRecordingServer", "cLocalSettings",   "cMessageServer", "cScheduler",
        "cGlobalObjectManager",  "cLocalizationServer", "cThreadSystem", "cResourceManager",
        "cTestProject",          "cAppControl",      "cLastRecordingServer",
    };
    EXPECT_EQ(names, expected);
    EXPECT_NE(cLocalSettings::Instance(), nullptr);
    EXPECT_TRUE(cLocalSettings::Instance()->HasFlags(kObjectFromFile)) << "its values came from stub.exp";
    EXPECT_FALSE(cAppControl::Instance()->HasFlags(kObjectFromFile)) << "transient: nothing read";
    // No RunApplication ends this test, so Shutdown is called by hand to remove the servers and
    // their singletons before the next test.
    application.Shutdown();
}

std::vector<int>& ReceivedCodes()
{
    static std::vector<int> codes;
    return codes;
}

// Keeps only the second part of the message type, the code the subscriptions below tell apart.
void RecordStubMessage(cObject*, const cMessage& message)
{
    ReceivedCodes().push_back(message.type.b);
}

// The class index is read after the hierarchy is finalised. The expected list shows suspending
// sends code 0 and resuming sends 1, each once.
TEST(StubTest, SuspensionSetsTheFlagAndSendsSuspendOrResume)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    ReceivedCodes().clear();
    cMessageServer messages;
    cObject receiver;
    cStub application;
    const int32_t stubIndex = cStub::Class()->Index();
    messages.Subscribe(&receiver, RecordStubMessage, {stubIndex, 0}, &application);
    messages.Subscribe(&receiver, RecordStubMessage, {stubIndex, 1}, &application);

    EXPECT_EQ(application.Suspended, 0);
    application.SetSuspended(true);
    EXPECT_EQ(application.Suspended, 1);
    application.SetSuspended(false);
    EXPECT_EQ(application.Suspended, 0);
    EXPECT_EQ(ReceivedCodes(), (std::vector<int>{0, 1}));
    messages.UnsubscribeAnySender(&receiver, {stubIndex, 0});
    messages.UnsubscribeAnySender(&receiver, {stubIndex, 1});
}

}
