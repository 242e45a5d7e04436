#pragma once
// A package the game cannot go on without (the menus' pages): one that does not load, whose
// file the resource manager has named with what was wrong, ends the game with a message on
// standard error instead of leaving it waiting for pages that never come.

// True when the package is loaded, now or before; otherwise the game is asked to quit.
bool LoadRequiredPackage(const char* name);
