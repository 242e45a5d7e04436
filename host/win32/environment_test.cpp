#include "host/win32/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Read(const char* name)
{
    char buffer[512] = {};
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return length == 0 ? "<unset>" : std::string(buffer, length);
}

TEST(Environment, TheUserFoldersNameTheUsersDataFolder)
{
    setenv("HOME", "/home/player", 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Read("APPDATA"), "/home/player/.local/share");
    EXPECT_EQ(Read("USERPROFILE"), "/home/player/.local/share");
    setenv("XDG_DATA_HOME", "/data/player", 1);
    EXPECT_EQ(Read("APPDATA"), "/data/player");
    unsetenv("XDG_DATA_HOME");
}

TEST(Environment, OtherNamesReadTheProcessEnvironment)
{
    setenv("ZARNITH_ENVIRONMENT_TEST", "value", 1);
    EXPECT_EQ(Read("ZARNITH_ENVIRONMENT_TEST"), "value");
    unsetenv("ZARNITH_ENVIRONMENT_TEST");
    EXPECT_EQ(Read("ZARNITH_ENVIRONMENT_TEST"), "<unset>");
}

TEST(Environment, ASmallBufferGetsTheSizeNeededAndNothingElse)
{
    setenv("ZARNITH_ENVIRONMENT_TEST", "value", 1);
    char buffer[3] = {'x', 'x', 'x'};
    EXPECT_EQ(GetEnvironmentVariableA("ZARNITH_ENVIRONMENT_TEST", buffer, sizeof buffer), 6u);
    EXPECT_EQ(buffer[0], 'x');
    unsetenv("ZARNITH_ENVIRONMENT_TEST");
}

}  // namespace
