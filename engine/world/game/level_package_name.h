#pragma once
// The package file a level is read from. A level is named by a path such as
// "game/levels/track01/track01.lvl"; its resources and world come from "track01_pc.exp": the
// path's file name (after the last '\' or '/') without its extension, with "_" and the platform
// name inserted at its last remaining '.' (at its end when it has none; nothing for platform 0),
// then ".exp", all lower case.

#include "engine/core/text/string.h"

#include <cstdint>

cString LevelPackageFileName(const cString& levelPath, int32_t platform, const cString& platformName);
