#include "engine/core/app/stub.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/core/app/app_test_folder.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/app/win_main.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"

namespace {

std::vector<std::string> Split(const char* line)
{
    cStub application;
    application.SplitCommandLine(cString(line));
    std::vector<std::string> arguments;
    for (const cString& argument : application.Arguments)
        arguments.emplace_back(argument.Text(), static_cast<size_t>(argument.Length()));
    return arguments;
}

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

TEST(StubTest, SplittingAgainReplacesTheArguments)
{
    cStub application;
    application.SplitCommandLine(cString("a b c"));
    application.SplitCommandLine(cString("d"));
    ASSERT_EQ(application.Arguments.Count(), 1);
    EXPECT_TRUE(application.Arguments[0].EqualsCStr("d"));
}

TEST(StubTest, ApplicationObjectIsTheSingletonWhileItLives)
{
    EXPECT_EQ(cStub::Instance(), nullptr);
    {
        cStub application;
        EXPECT_EQ(cStub::Instance(), &application);
    }
    EXPECT_EQ(cStub::Instance(), nullptr);
}

// An application that reports what happens to it.
class cObservedStub : public cStub {
public:
    bool IsPlatformReady() const override
    {
        if (quitWhenAskedForPlatform)
            const_cast<cObservedStub*>(this)->RequestQuit();
        return platformReady;
    }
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
    void AddServer(cStubContent* server) { m_servers.PushBack(server); }

    bool platformReady = true;
    bool quitWhenAskedForPlatform = false;
    int runs = 0;
    int shutdowns = 0;
};

enum class cStubFile { Missing, Folder, Present };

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
        {cStubFile::Present, false, false, kExitStartFailed, 0, "the platform is not ready"},
        {cStubFile::Present, true, true, 0, 0, "a quit during the start is not a failure, but nothing runs"},
    };
    for (const Case& c : cases) {
        cAppTestFolder folder;
        if (c.file == cStubFile::Present)
            folder.WriteStubContent();
        if (c.file == cStubFile::Folder)
            std::filesystem::create_directories("exports/stub.exp");
        cObservedStub application;
        application.platformReady = c.platformReady;
        application.quitWhenAskedForPlatform = c.quitDuringInit;

        EXPECT_EQ(RunApplication(application), c.expectedExit) << c.why;
        EXPECT_EQ(application.runs, c.expectedRuns) << c.why;
        EXPECT_EQ(application.shutdowns, 1) << c.why;
        EXPECT_TRUE(application.IsQuitRequested()) << "Shutdown sets the quit flag: " << c.why;
    }
}

// Function-local: test statics must not outlive the memory pools.
std::vector<std::string>& ServerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class cRecordingServer : public cStubContent {
public:
    explicit cRecordingServer(const char* name) : m_name(name) {}
    void OnRun(int mode, int argument) override
    {
        ServerCalls().push_back(m_name + ".OnRun(" + std::to_string(mode) + "," + std::to_string(argument) + ")");
    }
    void Update() override { ServerCalls().push_back(m_name + ".Update"); }
    void Shutdown() override { ServerCalls().push_back(m_name + ".Shutdown"); }

private:
    std::string m_name;
};

TEST(StubTest, ServersRunInServerOrderAndShutDownInReverse)
{
    cAppTestFolder folder;
    folder.WriteStubContent();
    ServerCalls().clear();
    cRecordingServer first("first");
    cRecordingServer second("second");
    cObservedStub application;
    application.AddServer(&first);
    application.AddServer(&second);

    EXPECT_EQ(RunApplication(application), 0);
    const std::vector<std::string> expected = {
        "first.OnRun(0,0)", "second.OnRun(0,0)", "first.Update",   "second.Update",
        "first.OnRun(0,0)", "second.OnRun(0,0)", "second.Shutdown", "first.Shutdown",
    };
    EXPECT_EQ(ServerCalls(), expected);
}

std::vector<int>& ReceivedCodes()
{
    static std::vector<int> codes;
    return codes;
}

void RecordStubMessage(cObject*, const cMessage& message)
{
    ReceivedCodes().push_back(message.type.b);
}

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
