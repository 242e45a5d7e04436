#pragma once
// Data the game cannot go on without (the menus' and the race's pages, the interface's common
// package, the cars): when it does not load, the game ends with a line on standard error that
// names the file at fault, and the process exits with kExitDataMissing, instead of leaving the
// player on a page or in a race that cannot be left.

#include <string>

// The exit code of a game that quit for missing data.
inline constexpr int kExitDataMissing = 3;

// True when the package is loaded, now or before. Otherwise the game quits for it: the line names
// the package's export (the resource manager has said what was wrong with it), or the stub
// content file when that lists no such package.
bool LoadRequiredPackage(const char* name);
// The export file of a package ("exports/<file>"), or, when the stub content lists no such
// package, a text that names the stub content file.
std::string PackageExportFile(const char* name);
// Writes "Cannot go on without <what>: quitting" and asks the game to quit with
// kExitDataMissing. Nothing when a quit is already asked for (the game is ending anyway).
void QuitForMissingData(const char* what);
// True once the game quit for missing data: the process's exit code is then kExitDataMissing.
bool HasQuitForMissingData();
