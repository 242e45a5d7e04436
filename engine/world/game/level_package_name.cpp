/*
 * Builds a level's package file name by trimming and extending the path in a std::string, then
 * lower-casing the result in a cString. The rules and examples are in the header.
 */
#include "engine/world/game/level_package_name.h"

#include <string>

cString LevelPackageFileName(const cString& levelPath, int32_t platform, const cString& platformName)
{
    std::string name(levelPath.CStr(), static_cast<std::size_t>(levelPath.Length()));
    if (const std::size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    if (platform != 0) {
        // The dot is looked up again after the extension is gone: "desert.night" gets the suffix
        // before ".night", giving "desert_pc.night".
        const std::size_t dot = name.rfind('.');
        std::string suffix = "_";
        suffix.append(platformName.CStr(), static_cast<std::size_t>(platformName.Length()));
        name.insert(dot == std::string::npos ? name.size() : dot, suffix);
    }
    name += ".exp";
    cString fileName;
    fileName.AppendCStr(name.c_str());
    fileName.ToLower();
    return fileName;
}
