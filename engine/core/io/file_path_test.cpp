/*
 * Table tests for the path helpers, covering dots in folder names, mixed separators and empty
 * input.
 */
#include "engine/core/io/file_path.h"

#include <gtest/gtest.h>

// The ".hidden" case shows that a leading dot counts as the extension, leaving an empty stem.
TEST(FilePath, StripExtensionCutsAtTheLastDot)
{
    struct Case {
        const char* path;
        const char* expected;
        const char* why;
    } cases[] = {
        {"game/car.mds", "game/car", "plain extension"},
        {"game/car.lod.mds", "game/car.lod", "only the last one"},
        {"game.v2/car", "game", "the only dot is in a folder name"},
        {".hidden", "", "a path starting with its only dot"},
        {"game/car", "game/car", "no dot"},
        {"", "", "empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripExtension(c.path), cString(c.expected)) << c.path << ": " << c.why;
    }
}

TEST(FilePath, ReplaceExtensionAppendsAfterTheStrippedPath)
{
    EXPECT_EQ(ReplaceExtension("game/level.lvl", "exp"), cString("game/level.exp"));
    EXPECT_EQ(ReplaceExtension("game/level", "exp"), cString("game/level.exp"));
    // An empty extension still leaves the trailing '.', because ReplaceExtension always appends
    // it.
    EXPECT_EQ(ReplaceExtension("game/level.lvl", ""), cString("game/level."));
}

TEST(FilePath, GetFileNameTakesWhatFollowsTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"game/cars/car.mds", "car.mds"},
        {"game\\cars\\car.mds", "car.mds"},
        {"game\\cars/car.mds", "car.mds"},
        {"car.mds", "car.mds"},
        {"game/cars/", ""},
        {"", ""},
    };
    // "game/cars/" yields an empty name because the separator is the last character, so the length
    // taken is 0.
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileName(c.path), cString(c.expected)) << c.path;
    }
}
