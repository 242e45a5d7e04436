/*
 * Checks LevelPackageFileName against a table of cases. Each case gives a path, a platform index
 * and name, the expected file, and a reason that is printed when that case fails.
 */
#include "engine/world/game/level_package_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelPackageName, TheLevelsFileNameWithThePlatformInLowerCase)
{
    struct Case {
        const char* path;
        int32_t platform;
        const char* platformName;
        const char* file;
        const char* why;
    } cases[] = {
        {"game/levels/track01/track01.lvl", 1, "pc", "track01_pc.exp", "the usual level"},
        {"GAME\\Levels\\Track01\\Track01.LVL", 1, "pc", "track01_pc.exp", "backslashes, upper case"},
        {"track02", 1, "pc", "track02_pc.exp", "no folder, no extension"},
        {"game/levels/desert.night/desert.night.lvl", 1, "pc", "desert_pc.night.exp", "inserted at the remaining dot"},
        {"game/levels/track01/track01.lvl", 0, "pc", "track01.exp", "platform 0 adds nothing"},
        {"game/levels/track01/", 1, "pc", "_pc.exp", "no file name"},
    };
    // EXPECT_EQ does not stop the loop, so every case runs even after a failure. The last case
    // shows that a path ending in '/' yields only "_pc.exp".
    for (const Case& c : cases) {
        const cString file = LevelPackageFileName(cString(c.path), c.platform, cString(c.platformName));
        EXPECT_EQ(std::string(file.Text(), static_cast<size_t>(file.Length())), c.file) << c.why;
    }
}

}  // namespace
