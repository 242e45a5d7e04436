/*
 * Checks that the recorder keeps nothing while it is off. It then checks that a started recording
 * logs actor creation with the full descriptor, actor and shape calls with their serials, a scene
 * call, and one simulate/fetchResults step. Finally it checks that the file's first line matches
 * the first line kept in memory.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Returns true when some line begins with start; rfind from position 0 can match only a prefix.
bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(NxRecorder, LogsCallsWithTheirDescriptors)
{
    NxTestWorld world;
    NxRecorder& recorder = world.sdk->getRecorder();
    EXPECT_FALSE(recorder.isRecording());
    world.sphere({0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(recorder.lines().empty()) << "nothing is kept while recording is off";

    const std::string path = ::testing::TempDir() + "nx_recorder_test.log";
    // The log file is opened for appending, so any file left over from an earlier run is removed
    // first.
    std::remove(path.c_str());
    ASSERT_TRUE(recorder.start(path.c_str()));
    NxActor* ball = world.sphere({0.0f, 2.0f, 0.0f}, 0.25f);
    ball->setLinearVelocity({1.0f, 0.0f, 0.0f});
    ball->getShapes()[0]->setFlag(NX_TRIGGER_ON_STAY, true);
    world.scene->setActorGroupPairFlags(1, 2, NX_NOTIFY_ON_TOUCH);
    world.step();
    recorder.stop();

    const auto& lines = recorder.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(HasLineStarting(lines, "createActor 2 - density 1 pose ( 1 0 0 ) ( 0 1 0 ) ( 0 0 1 ) ( 0 2 0 )"));
    // The first recorded line is this actor's createActor call. Its shape part has a null name,
    // written as "-".
    EXPECT_NE(lines[0].find("shape 1 - pose"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" 0.25"), std::string::npos) << "the sphere's radius";
    EXPECT_TRUE(HasLineStarting(lines, "setLinearVelocity 2 ( 1 0 0 )")) << "actor calls name the actor's serial";
    EXPECT_TRUE(HasLineStarting(lines, "setFlag 2 2 4 true")) << "shape calls name the actor's and the shape's serial";
    EXPECT_TRUE(HasLineStarting(lines, "setActorGroupPairFlags 1 2 8"));
    EXPECT_TRUE(HasLineStarting(lines, "simulate 0.0166666675"));
    EXPECT_TRUE(HasLineStarting(lines, "fetchResults"));

    std::ifstream file(path);
    std::string first;
    std::getline(file, first);
    EXPECT_EQ(first, lines[0]) << "the file holds the same lines";
    std::remove(path.c_str());
}

}  // namespace
