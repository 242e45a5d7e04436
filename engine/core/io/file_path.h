#pragma once
// Path helpers. '\' and '/' both separate folders.

#include "engine/core/text/string.h"

// The path without the part from its last "." on; the last "." anywhere counts, also one in a
// folder name. No "." gives the whole path.
cString StripExtension(const cString& path);
// StripExtension (path) + "." + extension.
cString ReplaceExtension(const cString& path, const cString& extension);
// The part after the last separator: the whole path without one, empty when it ends with one.
cString GetFileName(const cString& path);
