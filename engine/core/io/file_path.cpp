/*
 * The path helpers find the last '.' or separator and use Mid to copy the part before or after it.
 */
#include "engine/core/io/file_path.h"

cString StripExtension(const cString& path)
{
    int32_t dot = path.FindLastChar('.');
    if (dot < 0) {
        return path;
    }
    cString stripped;
    path.Mid(0, dot, stripped);
    return stripped;
}

cString ReplaceExtension(const cString& path, const cString& extension)
{
    cString replaced = StripExtension(path);
    replaced.AppendChars(".", 1);
    replaced.Append(extension);
    return replaced;
}

cString GetFileName(const cString& path)
{
    int32_t separator = path.FindLastPathSeparator();
    if (separator < 0) {
        return path;
    }
    cString name;
    // For "a/b.c", separator 1 gives start 2 and length 5 - 1 - 1 = 3, so "b.c"; a trailing
    // separator gives length 0.
    path.Mid(separator + 1, path.Length() - separator - 1, name);
    return name;
}
