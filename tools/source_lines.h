#pragma once
// The data tools' line-based sources: one item a line, its kind the first word; blank lines and
// lines whose first word starts with '#' are skipped.

#include <functional>
#include <sstream>
#include <string>

// Hands every item's kind and the rest of its line to `item`, with `line` set to the line's
// number (from 1). False when the source cannot be read (message printed) or at the first item
// for which `item` returns false.
bool ReadSourceLines(const char* sourceName, int& line,
                     const std::function<bool(const std::string& kind, std::istringstream& words)>& item);
